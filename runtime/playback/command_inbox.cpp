#include "runtime/playback/command_inbox.h"

namespace rt::playback {

void CommandInbox::post(Command command) {
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(command);
        waiting_.fetch_add(1, std::memory_order_release);
        if (command == Command::stop) stopsWaiting_.fetch_add(1, std::memory_order_release);
    }
    arrived_.notify_all();
}

void CommandInbox::quit() {
    {
        std::lock_guard lock(mutex_);
        quitting_.store(true, std::memory_order_release);
    }
    arrived_.notify_all();
}

std::optional<Command> CommandInbox::take() {
    std::lock_guard lock(mutex_);
    if (commands_.empty()) return std::nullopt;
    const Command command = commands_.front();
    commands_.pop_front();
    waiting_.fetch_sub(1, std::memory_order_release);
    if (command == Command::stop) stopsWaiting_.fetch_sub(1, std::memory_order_release);
    return command;
}

void CommandInbox::waitForCommand() {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [this] { return !commands_.empty() || quitting_.load(std::memory_order_acquire); });
}

void CommandInbox::waitForCommand(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, limit, [this] { return !commands_.empty() || quitting_.load(std::memory_order_acquire); });
}

}  // namespace rt::playback

#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace rt::playback {

enum class Command { play, pause, stop };

// The commands from the caller's thread to the worker, kept in order. Posting never blocks on the worker. Besides
// the queue it keeps two flags the worker can poll cheaply in the middle of decoding and reading.
class CommandInbox {
public:
    void post(Command command);
    // Asks the worker to end; no further commands are carried out.
    void quit();

    std::optional<Command> take();
    // Blocks until there is a command to take or the worker should end.
    void waitForCommand();
    // The same, but for `limit` at most.
    void waitForCommand(std::chrono::milliseconds limit);

    bool quitting() const { return quitting_.load(std::memory_order_acquire); }
    // A command is waiting or the worker should end.
    bool needsAttention() const { return waiting_.load(std::memory_order_acquire) > 0 || quitting(); }
    // A stop is waiting or the worker should end: blocking reads may be abandoned.
    bool stopAsked() const { return stopsWaiting_.load(std::memory_order_acquire) > 0 || quitting(); }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Command> commands_;
    std::atomic<int> waiting_{0};
    std::atomic<int> stopsWaiting_{0};
    std::atomic<bool> quitting_{false};
};

}  // namespace rt::playback

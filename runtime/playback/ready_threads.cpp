#include "runtime/playback/ready_threads.h"

#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

namespace rt::playback {
namespace {

// What one waiting thread is given: its task, or word that none will come.
struct Slot {
    std::mutex mutex;
    std::condition_variable given;
    std::function<void()> task;
    bool ended = false;

    void wait() {
        std::function<void()> toRun;
        {
            std::unique_lock lock(mutex);
            given.wait(lock, [this] { return task || ended; });
            if (!task) return;
            toRun = std::exchange(task, {});
        }
        // Run, and let go of, outside the lock: what the task holds goes with it, as with a thread of its own.
        toRun();
    }
};

}  // namespace

struct ReadyThreads::Stock {
    struct Waiting {
        std::thread thread;
        std::shared_ptr<Slot> slot;
    };

    explicit Stock(ThreadStart start) : start(std::move(start)) {}

    std::thread take(std::function<void()> task) {
        std::unique_lock lock(mutex);
        if (waiting.empty()) {
            lock.unlock();
            return startThread(start, [task = std::move(task)] { task(); });
        }
        Waiting next = std::move(waiting.back());
        waiting.pop_back();
        lock.unlock();
        {
            std::lock_guard given(next.slot->mutex);
            next.slot->task = std::move(task);
        }
        next.slot->given.notify_one();
        return std::move(next.thread);
    }

    void endTheWaiting() {
        std::vector<Waiting> ending;
        {
            std::lock_guard lock(mutex);
            ending.swap(waiting);
        }
        for (Waiting& w : ending) {
            {
                std::lock_guard given(w.slot->mutex);
                w.slot->ended = true;
            }
            w.slot->given.notify_one();
            w.thread.join();
        }
    }

    const ThreadStart start;
    std::mutex mutex;
    std::vector<Waiting> waiting;
};

ReadyThreads::ReadyThreads(int count, ThreadStart start) : stock_(std::make_shared<Stock>(std::move(start))) {
    try {
        stock_->waiting.reserve(count);
        for (int i = 0; i < count; ++i) {
            auto slot = std::make_shared<Slot>();
            std::thread thread = startThread(stock_->start, [slot] { slot->wait(); });
            stock_->waiting.push_back({std::move(thread), std::move(slot)});
        }
    } catch (const std::system_error&) {
        // No more threads now: the rest are started when they are wanted, where a shortage is reported.
    } catch (const std::bad_alloc&) {
    }
}

ReadyThreads::~ReadyThreads() { stock_->endTheWaiting(); }

ThreadStart ReadyThreads::starter() const {
    return [stock = stock_](std::function<void()> task) { return stock->take(std::move(task)); };
}

}  // namespace rt::playback

#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace rt {

// Time for the media player. The real clock is the steady clock; the headless backend gives a
// virtual one so that tests play a clip without waiting for it.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary epoch.
    virtual double now() = 0;
    // Waits until now() >= deadline or until interrupt() is called; returns false when interrupted.
    virtual bool sleepUntil(double deadline) = 0;
    virtual void interrupt() = 0;
};

class SteadyClock final : public Clock {
public:
    double now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    bool sleepUntil(double deadline) override {
        std::unique_lock lock(mutex_);
        const auto until = std::chrono::steady_clock::time_point(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(deadline)));
        const bool interrupted = wakeUp_.wait_until(lock, until, [this] { return interrupted_; });
        interrupted_ = false;
        return !interrupted;
    }
    void interrupt() override {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
        wakeUp_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable wakeUp_;
    bool interrupted_ = false;
};

}  // namespace rt

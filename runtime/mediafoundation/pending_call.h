#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

#include "runtime/playback/reader.h"

namespace rt::mediafoundation {

// The outcome of one asynchronous call, handed from the thread that completes it (one of Media Foundation's work
// queue threads) to the player's worker, which waits for it. The worker gives up waiting as soon as a stop is asked:
// a read of a stalled file, or an opening that never ends, then holds up nothing but the call itself. The call's
// completion may still come afterwards, or never; whoever completes it holds this object for as long as it needs.
template <typename Result>
class PendingCall {
public:
    // How often a wait looks whether a stop was asked: the stop query is a question, not an event to wait on.
    static constexpr std::chrono::milliseconds stopPoll{10};

    // Called on the completing thread, once per call; the next call is made only once this one's result has been
    // taken. False when the call was abandoned: the result is then the
    // caller's to dispose of.
    bool complete(Result result) {
        {
            std::lock_guard lock(mutex_);
            if (abandoned_) return false;
            result_ = std::move(result);
        }
        completed_.notify_all();
        return true;
    }

    // The call's result once it has completed; nothing when a stop was asked before it did. A result already there
    // is taken even when a stop is asked: the work was done.
    std::optional<Result> wait(const playback::StopQuery& stopAsked) {
        std::unique_lock lock(mutex_);
        while (!result_) {
            if (stopAsked && stopAsked()) return std::nullopt;
            completed_.wait_for(lock, stopPoll);
        }
        return std::exchange(result_, std::nullopt);
    }

    // Gives the call up for good: a result that came in the meantime is returned for the caller to dispose of, and
    // complete() refuses any later one.
    std::optional<Result> abandon() {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
        return std::exchange(result_, std::nullopt);
    }

private:
    std::mutex mutex_;
    std::condition_variable completed_;
    std::optional<Result> result_;
    bool abandoned_ = false;
};

}  // namespace rt::mediafoundation

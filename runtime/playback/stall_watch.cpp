#include "runtime/playback/stall_watch.h"

#include <algorithm>

namespace rt::playback {

void StallWatch::entered(PlayState state, double now) {
    progressed(now);
    state_.store(state, std::memory_order_release);
    if (stateChanged_) stateChanged_();
}

bool StallWatch::watching() const {
    const PlayState state = state_.load(std::memory_order_acquire);
    return state == PlayState::transitioning || state == PlayState::playing;
}

void StallWatch::progressed(double now) {
    lastProgress_ = now;
    quietFrom_.store(now, std::memory_order_relaxed);
}

void StallWatch::waitingUntil(double due) {
    quietFrom_.store(std::clamp(due, lastProgress_, lastProgress_ + scheduledWaitLimit), std::memory_order_relaxed);
}

bool StallWatch::stalled(double now) const {
    const PlayState state = state_.load(std::memory_order_acquire);
    const double quiet = now - quietFrom_.load(std::memory_order_relaxed);
    switch (state) {
        case PlayState::transitioning:
            return quiet > firstPictureLimit;
        case PlayState::playing:
            return quiet > progressLimit;
        default:
            return false;
    }
}

}  // namespace rt::playback

#pragma once

#include <atomic>
#include <functional>

#include "runtime/playback.h"

namespace rt::playback {

// Decides when a playback has stopped moving: the intro must never stand between the reader and the menu. Opening
// (until playing begins) may take firstPictureLimit; once playing, the time between two signs of progress (a picture
// shown or passed over, sound decoded from the file, a change of state) may be at most progressLimit. A paused or
// stopped playback never stalls. The worker reports; a watchdog beside it asks, since a worker stuck in a read
// cannot ask itself. Times are the playback clock's seconds.
class StallWatch {
public:
    static constexpr double firstPictureLimit = 5.0;
    static constexpr double progressLimit = 5.0;

    // `stateChanged` is called after each change of state, so a watchdog with nothing to watch can
    // sleep until there is something again instead of asking all the time.
    explicit StallWatch(std::function<void()> stateChanged = {}) : stateChanged_(std::move(stateChanged)) {}

    void entered(PlayState state, double now);
    void progressed(double now);
    bool stalled(double now) const;
    // Whether the playback is in a state that can stall: opening or playing.
    bool watching() const;

private:
    std::function<void()> stateChanged_;
    std::atomic<PlayState> state_{PlayState::undefined};
    std::atomic<double> lastProgress_{0};
};

}  // namespace rt::playback

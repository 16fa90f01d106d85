#pragma once

#include <atomic>
#include <functional>

#include "runtime/playback/picture_hold.h"
#include "runtime/ports/media_playback.h"

namespace rt::playback {

// Decides when a playback has stopped moving: the intro must never stand between the reader and the menu. Opening
// (until playing begins) may take firstPictureLimit; once playing, the time between two signs of progress (a picture
// shown or passed over, sound decoded from the file, a change of state) may be at most progressLimit. A paused or
// stopped playback never stalls. The worker reports; a watchdog beside it asks, since a worker stuck in a read
// cannot ask itself. Times are the playback clock's seconds.
//
// A worker asleep until a picture it has already decoded is due (or until the known end of the last one) is keeping
// its own schedule, not stalled: a slideshow or a long still scene shows nothing new for many seconds without sound.
// Such a wait counts as quiet only from its due time on, and from at most scheduledWaitLimit after the last
// progress, so that a file whose times jump an hour ahead still ends.
class StallWatch {
public:
    static constexpr double firstPictureLimit = 5.0;
    static constexpr double progressLimit = 5.0;
    static constexpr double scheduledWaitLimit = longestHeldPicture;

    // `stateChanged` is called after each change of state, so a watchdog with nothing to watch can
    // sleep until there is something again instead of asking all the time.
    explicit StallWatch(std::function<void()> stateChanged = {}) : stateChanged_(std::move(stateChanged)) {}

    // entered, progressed and waitingUntil are called on the worker's thread only.
    void entered(PlayState state, double now);
    void progressed(double now);
    // The worker sleeps until `due`, when something it holds is due: the next decoded picture or the end.
    void waitingUntil(double due);
    bool stalled(double now) const;
    // Whether the playback is in a state that can stall: opening or playing.
    bool watching() const;

private:
    std::function<void()> stateChanged_;
    std::atomic<PlayState> state_{PlayState::undefined};
    double lastProgress_ = 0;
    // From when the quiet is counted: the last progress, or the end of a scheduled wait after it.
    std::atomic<double> quietFrom_{0};
};

}  // namespace rt::playback

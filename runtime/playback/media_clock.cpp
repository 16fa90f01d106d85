#include "runtime/playback/media_clock.h"

#include <cmath>

namespace rt::playback {

void MediaClock::start(double media, double wall) {
    anchorMedia_ = media;
    anchorWall_ = wall;
    paused_ = false;
}

double MediaClock::at(double wall, std::optional<double> sound) {
    if (paused_) return pausedAt_;
    const double position = anchorMedia_ + (wall - anchorWall_);
    if (sound && std::abs(*sound - position) > tolerance) {
        start(*sound, wall);
        return *sound;
    }
    return position;
}

void MediaClock::pause(double wall) {
    if (paused_) return;
    pausedAt_ = at(wall);
    paused_ = true;
}

void MediaClock::resume(double wall) {
    if (paused_) start(pausedAt_, wall);
}

}  // namespace rt::playback

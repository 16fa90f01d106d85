#pragma once

#include <optional>

namespace rt::playback {

// The playing position in media seconds. It runs with the wall clock from an anchor, and the sound output's
// position steers it: whenever the two part by more than a lip-sync tolerance the clock jumps to the sound, so the
// pictures follow what is heard. Without a trustworthy sound position it simply runs at true speed.
class MediaClock {
public:
    // Sound and picture may part by this much before the picture is moved to the sound.
    static constexpr double tolerance = 0.05;

    // Starts counting from `media` at wall time `wall`.
    void start(double media, double wall);
    // The position at wall time `wall`, first steered to `sound` when that is given and too far off.
    double at(double wall, std::optional<double> sound = std::nullopt);
    // Holds the position until resume().
    void pause(double wall);
    void resume(double wall);
    bool paused() const { return paused_; }
    // The wall time at which the clock, as it stands, reaches `media`.
    double wallFor(double media) const { return anchorWall_ + (media - anchorMedia_); }

private:
    double anchorMedia_ = 0;
    double anchorWall_ = 0;
    bool paused_ = false;
    double pausedAt_ = 0;
};

}  // namespace rt::playback

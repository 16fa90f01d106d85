#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "runtime/ports/window_system.h"

namespace rt::playback {

// Scales signed 16-bit samples by volume/100 (0..100), rounding to the nearest so that half is exactly half; muted,
// they are silence.
void applyVolume(std::span<std::int16_t> samples, int volume, bool mute);

// Carries decoded sound to the audio output a little at a time, and keeps the sound's timeline: which media time
// the samples handed over so far reach, and which media time the output is playing now. Without an output the same
// timeline is kept by counting, so a file of sound alone plays at its true length either way.
class SoundFeed {
public:
    // `output` may be null; `rate` and `channels` are the decoded sound's.
    SoundFeed(std::unique_ptr<rt::AudioOutput> output, int rate, int channels, int volume, bool mute);
    // Empties the output, so that a stop silences the sound at once.
    ~SoundFeed();
    SoundFeed(const SoundFeed&) = delete;
    SoundFeed& operator=(const SoundFeed&) = delete;

    // Begins a play: the next samples handed over start at media time `origin`.
    void restart(double origin);
    // The output's position counts from wall time `wall`; called when playing starts and after a pause.
    void startCounting(double wall);

    // Takes decoded interleaved samples that start at media time `time` (not finite when unknown: they follow the
    // ones taken before). A gap before them is filled with silence and an overlap trimmed, so that the sound stays
    // on the file's timeline.
    void take(std::span<const std::int16_t> samples, double time);
    bool hasPending() const { return pendingFrames() > 0; }
    // Hands pending samples over until the queued sound reaches media time `until`.
    void feed(double until);
    // The media time the queued sound reaches.
    double queuedEnd() const { return origin_ + static_cast<double>(framesHanded_) / rate_; }
    // The media time being heard at wall time `wall`, when the output's count can be trusted: it must still hold
    // samples and have moved recently, so that a stalled device does not hold the pictures for ever.
    std::optional<double> position(double wall);

    void setPaused(bool paused);

private:
    std::int64_t pendingFrames() const;
    void appendSilence(std::int64_t frames);

    std::unique_ptr<rt::AudioOutput> output_;
    int rate_;
    int channels_;
    int volume_;
    bool mute_;

    double origin_ = 0;
    std::int64_t framesHanded_ = 0;
    std::int64_t playedBase_ = 0;
    std::int64_t lastPlayed_ = 0;
    double lastMove_ = 0;

    // Audible: interleaved samples, of which the first pendingStart_ are already handed over. Silent: a count.
    std::vector<std::int16_t> pending_;
    std::size_t pendingStart_ = 0;
    std::int64_t silentPending_ = 0;
};

}  // namespace rt::playback

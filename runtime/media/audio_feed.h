#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/backend.h"
#include "runtime/media/ffmpeg_handles.h"
#include "runtime/media/sound_converter.h"

namespace rt::media {

// Carries decoded sound to the audio output, a little at a time, and keeps the sound's timeline: which media time
// the samples handed over so far reach, and which media time the output is playing now. Without an output the same
// timeline is kept for silent samples, so a file plays at its true length either way.
class AudioFeed {
public:
    // `output` may be null; `streamRate` is the decoded sound's rate, which times the silent samples.
    AudioFeed(std::unique_ptr<rt::AudioOutput> output, int streamRate, int volume, bool mute);
    // Empties the output, so that a stop silences the sound at once.
    ~AudioFeed();
    AudioFeed(const AudioFeed&) = delete;
    AudioFeed& operator=(const AudioFeed&) = delete;

    bool audible() const { return output_ != nullptr; }

    // Begins a play: the next samples handed over start at media time `origin`.
    void restart(double origin);
    // The output's position counts from wall time `wall`; called when playing starts and after a pause.
    void startCounting(double wall);

    // Takes a decoded frame that starts at media time `time` (not finite when unknown). A gap before it is filled
    // with silence and an overlap trimmed, so that the sound stays on the file's timeline.
    void take(const AVFrame& frame, double time);
    // Takes what the resampler still holds at the end of the stream.
    void drain();
    bool hasPending() const { return pendingFrames() > 0; }

    // Hands pending samples over until the queued sound reaches media time `until`.
    void feed(double until);
    // The media time the queued sound reaches.
    double queuedEnd() const { return origin_ + static_cast<double>(framesHanded_) / rate_; }

    // The media time being heard at wall time `wall`, when the output's report can be trusted: it must still hold
    // samples (an output that swallows everything at once says nothing about the speaker) and have moved recently
    // (a stalled device must not hold the pictures for ever).
    std::optional<double> position(double wall);

    void setPaused(bool paused);

private:
    std::int64_t pendingFrames() const;
    void appendSilence(std::int64_t frames);

    std::unique_ptr<rt::AudioOutput> output_;
    std::optional<SoundConverter> converter_;
    int rate_ = 1;
    int channels_ = 1;

    double origin_ = 0;
    std::int64_t framesHanded_ = 0;
    std::int64_t playedBase_ = 0;
    std::int64_t lastPlayed_ = 0;
    double lastMove_ = 0;

    // Audible: interleaved samples, of which the first pendingStart_ are already handed over.
    std::vector<std::int16_t> pending_;
    std::size_t pendingStart_ = 0;
    // Silent: only a count.
    std::int64_t silentPending_ = 0;
};

}  // namespace rt::media

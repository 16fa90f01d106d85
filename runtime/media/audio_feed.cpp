#include "runtime/media/audio_feed.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace rt::media {
namespace {

// Timestamps wobble a little in many files; only a real gap or overlap is corrected.
constexpr double timingSlack = 0.04;
// A jump larger than this is a broken timestamp rather than a gap; the sound then just carries on.
constexpr double largestCorrection = 1.0;
// An output whose count has not moved for this long is taken to have stalled.
constexpr double stallLimit = 0.5;
// Outputs count in blocks; between two counts the position is carried on by the wall clock, but never by more than
// a block of this length, so that a stalled output still holds the pictures back.
constexpr double longestBlock = 0.1;

}  // namespace

AudioFeed::AudioFeed(std::unique_ptr<rt::AudioOutput> output, int streamRate, int volume, bool mute)
    : output_(std::move(output)) {
    if (output_) {
        rate_ = std::max(1, output_->sampleRate());
        channels_ = std::max(1, output_->channels());
        converter_.emplace(rate_, channels_, volume, mute);
        output_->setPaused(false);
    } else {
        rate_ = std::max(1, streamRate);
    }
}

AudioFeed::~AudioFeed() {
    if (output_) output_->clear();
}

void AudioFeed::restart(double origin) {
    origin_ = origin;
    framesHanded_ = 0;
    pending_.clear();
    pendingStart_ = 0;
    silentPending_ = 0;
    // Samples still in the output from an earlier play are heard before the new ones.
    playedBase_ = output_ ? output_->framesPlayed() + output_->framesQueued() : 0;
    lastPlayed_ = 0;
}

void AudioFeed::startCounting(double wall) {
    lastMove_ = wall;
    if (output_) lastPlayed_ = output_->framesPlayed() - playedBase_;
}

std::int64_t AudioFeed::pendingFrames() const {
    if (!output_) return silentPending_;
    return static_cast<std::int64_t>((pending_.size() - pendingStart_) / static_cast<std::size_t>(channels_));
}

void AudioFeed::appendSilence(std::int64_t frames) {
    if (frames <= 0) return;
    if (output_)
        pending_.insert(pending_.end(), static_cast<std::size_t>(frames) * channels_, std::int16_t{0});
    else
        silentPending_ += frames;
}

void AudioFeed::take(const AVFrame& frame, double time) {
    if (pendingStart_ > 0) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingStart_));
        pendingStart_ = 0;
    }

    std::span<const std::int16_t> samples;
    std::int64_t frames = 0;
    if (output_) {
        samples = converter_->convert(&frame);
        frames = static_cast<std::int64_t>(samples.size()) / channels_;
    } else if (frame.sample_rate > 0) {
        frames = static_cast<std::int64_t>(frame.nb_samples) * rate_ / frame.sample_rate;
    }
    if (frames <= 0) return;

    std::int64_t skip = 0;
    if (std::isfinite(time)) {
        const double expected = queuedEnd() + static_cast<double>(pendingFrames()) / rate_;
        const double gap = time - expected;
        if (gap > timingSlack && gap < largestCorrection)
            appendSilence(std::llround(gap * rate_));
        else if (gap < -timingSlack && gap > -largestCorrection)
            skip = std::min<std::int64_t>(frames, std::llround(-gap * rate_));
    }

    if (output_)
        pending_.insert(pending_.end(), samples.begin() + skip * channels_, samples.end());
    else
        silentPending_ += frames - skip;
}

void AudioFeed::drain() {
    if (!output_) return;
    const std::span<const std::int16_t> rest = converter_->convert(nullptr);
    pending_.insert(pending_.end(), rest.begin(), rest.end());
}

void AudioFeed::feed(double until) {
    const std::int64_t room = static_cast<std::int64_t>(std::ceil((until - queuedEnd()) * rate_));
    const std::int64_t frames = std::min(room, pendingFrames());
    if (frames <= 0) return;
    if (output_) {
        const std::size_t count = static_cast<std::size_t>(frames) * channels_;
        output_->queue(std::span<const std::int16_t>(pending_.data() + pendingStart_, count));
        pendingStart_ += count;
        if (pendingStart_ == pending_.size()) {
            pending_.clear();
            pendingStart_ = 0;
        }
    } else {
        silentPending_ -= frames;
    }
    framesHanded_ += frames;
}

std::optional<double> AudioFeed::position(double wall) {
    if (!output_) return std::nullopt;
    const std::int64_t played = output_->framesPlayed() - playedBase_;
    if (played != lastPlayed_) {
        lastPlayed_ = played;
        lastMove_ = wall;
    }
    const double sinceMove = wall - lastMove_;
    if (output_->framesQueued() <= 0 || sinceMove > stallLimit) return std::nullopt;
    return origin_ + static_cast<double>(played) / rate_ + std::clamp(sinceMove, 0.0, longestBlock);
}

void AudioFeed::setPaused(bool paused) {
    if (output_) output_->setPaused(paused);
}

}  // namespace rt::media

#include "runtime/playback/sound_feed.h"

#include <algorithm>
#include <cmath>

namespace rt::playback {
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

void applyVolume(std::span<std::int16_t> samples, int volume, bool mute) {
    const int gain = mute ? 0 : std::clamp(volume, 0, 100);
    if (gain == 100) return;
    for (std::int16_t& sample : samples) {
        const int scaled = sample * gain;
        sample = static_cast<std::int16_t>((scaled + (scaled >= 0 ? 50 : -50)) / 100);
    }
}

SoundFeed::SoundFeed(std::unique_ptr<rt::AudioOutput> output, int rate, int channels, int volume, bool mute)
    : output_(std::move(output)),
      rate_(std::max(1, rate)),
      channels_(std::max(1, channels)),
      volume_(volume),
      mute_(mute) {
    if (output_) output_->setPaused(false);
}

SoundFeed::~SoundFeed() {
    if (output_) output_->clear();
}

void SoundFeed::restart(double origin) {
    origin_ = origin;
    framesHanded_ = 0;
    pending_.clear();
    pendingStart_ = 0;
    silentPending_ = 0;
    // Samples still in the output from an earlier play are heard before the new ones.
    playedBase_ = output_ ? output_->framesPlayed() + output_->framesQueued() : 0;
    lastPlayed_ = 0;
}

void SoundFeed::startCounting(double wall) {
    lastMove_ = wall;
    if (output_) lastPlayed_ = output_->framesPlayed() - playedBase_;
}

std::int64_t SoundFeed::pendingFrames() const {
    if (!output_) return silentPending_;
    return static_cast<std::int64_t>((pending_.size() - pendingStart_) / static_cast<std::size_t>(channels_));
}

void SoundFeed::appendSilence(std::int64_t frames) {
    if (frames <= 0) return;
    if (output_)
        pending_.insert(pending_.end(), static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_),
                        std::int16_t{0});
    else
        silentPending_ += frames;
}

void SoundFeed::take(std::span<const std::int16_t> samples, double time) {
    if (pendingStart_ > 0) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingStart_));
        pendingStart_ = 0;
    }
    const auto channels = static_cast<std::size_t>(channels_);
    const auto frames = static_cast<std::int64_t>(samples.size() / channels);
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
    if (!output_) {
        silentPending_ += frames - skip;
        return;
    }
    const std::size_t start = pending_.size();
    pending_.insert(pending_.end(), samples.begin() + static_cast<std::ptrdiff_t>(skip * channels_),
                    samples.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(frames) * channels));
    applyVolume(std::span(pending_).subspan(start), volume_, mute_);
}

void SoundFeed::feed(double until) {
    const std::int64_t room = static_cast<std::int64_t>(std::ceil((until - queuedEnd()) * rate_));
    const std::int64_t frames = std::min(room, pendingFrames());
    if (frames <= 0) return;
    if (output_) {
        const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_);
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

std::optional<double> SoundFeed::position(double wall) {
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

void SoundFeed::setPaused(bool paused) {
    if (output_) output_->setPaused(paused);
}

}  // namespace rt::playback

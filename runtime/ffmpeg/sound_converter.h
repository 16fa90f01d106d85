#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "runtime/ffmpeg/ffmpeg_handles.h"

namespace rt::ffmpeg {

// Turns decoded audio frames into interleaved signed 16-bit samples at the output's rate and channel count. It rebuilds
// its resampler only when the decoded format changes, and reuses one buffer.
class SoundConverter {
public:
    SoundConverter(int outputRate, int outputChannels);
    ~SoundConverter();
    SoundConverter(const SoundConverter&) = delete;
    SoundConverter& operator=(const SoundConverter&) = delete;

    // The converted samples, valid until the next call; empty when the frame cannot be converted. A null frame
    // drains what the resampler still holds at the end of the stream.
    std::span<const std::int16_t> convert(const AVFrame* frame);

    int outputRate() const { return outputRate_; }
    int outputChannels() const { return outputChannels_; }

private:
    bool prepare(const AVFrame& frame);

    int outputRate_;
    int outputChannels_;
    AVChannelLayout outputLayout_{};
    ff::ResamplerPtr resampler_;
    int inputFormat_ = -1;
    int inputRate_ = 0;
    AVChannelLayout inputLayout_{};
    std::vector<std::int16_t> buffer_;
};

}  // namespace rt::ffmpeg

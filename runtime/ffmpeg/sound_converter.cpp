#include "runtime/ffmpeg/sound_converter.h"

#include <algorithm>

namespace rt::ffmpeg {

SoundConverter::SoundConverter(int outputRate, int outputChannels)
    : outputRate_(outputRate), outputChannels_(outputChannels) {
    av_channel_layout_default(&outputLayout_, outputChannels_);
}

SoundConverter::~SoundConverter() {
    av_channel_layout_uninit(&outputLayout_);
    av_channel_layout_uninit(&inputLayout_);
}

bool SoundConverter::prepare(const AVFrame& frame) {
    AVChannelLayout layout{};
    // Some demuxers know only how many channels there are; the usual layout for that count is the best guess.
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&frame.ch_layout) == 0)
        av_channel_layout_default(&layout, frame.ch_layout.nb_channels);
    else if (av_channel_layout_copy(&layout, &frame.ch_layout) < 0)
        return false;

    if (resampler_ && frame.format == inputFormat_ && frame.sample_rate == inputRate_ &&
        av_channel_layout_compare(&layout, &inputLayout_) == 0) {
        av_channel_layout_uninit(&layout);
        return true;
    }

    resampler_.reset();
    av_channel_layout_uninit(&inputLayout_);
    inputLayout_ = layout;
    inputFormat_ = frame.format;
    inputRate_ = frame.sample_rate;

    SwrContext* resampler = nullptr;
    if (swr_alloc_set_opts2(&resampler, &outputLayout_, AV_SAMPLE_FMT_S16, outputRate_, &inputLayout_,
                            static_cast<AVSampleFormat>(inputFormat_), inputRate_, 0, nullptr) < 0)
        return false;
    resampler_.reset(resampler);
    if (swr_init(resampler) < 0) {
        resampler_.reset();
        return false;
    }
    return true;
}

std::span<const std::int16_t> SoundConverter::convert(const AVFrame* frame) {
    if (frame) {
        if (frame->nb_samples <= 0 || frame->sample_rate <= 0 || frame->ch_layout.nb_channels <= 0 || !prepare(*frame))
            return {};
    } else if (!resampler_) {
        return {};
    }

    const int inputSamples = frame ? frame->nb_samples : 0;
    const int capacity = swr_get_out_samples(resampler_.get(), inputSamples);
    if (capacity <= 0) return {};
    buffer_.resize(static_cast<std::size_t>(capacity) * outputChannels_);
    std::uint8_t* output[1] = {reinterpret_cast<std::uint8_t*>(buffer_.data())};
    const int converted =
        swr_convert(resampler_.get(), output, capacity,
                    frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr, inputSamples);
    if (converted <= 0) return {};

    return {buffer_.data(), static_cast<std::size_t>(converted) * outputChannels_};
}

}  // namespace rt::ffmpeg

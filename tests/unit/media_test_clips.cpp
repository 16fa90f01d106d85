#include "tests/unit/media_test_clips.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "runtime/ffmpeg/ffmpeg_handles.h"

namespace media_test {
namespace {

void check(int result, const char* what) {
    if (result < 0) throw std::runtime_error(std::string("making a test clip: ") + what + " failed");
}

struct OutputCloser {
    void operator()(AVFormatContext* context) const {
        if (context->pb && !(context->oformat->flags & AVFMT_NOFILE)) avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
using OutputPtr = std::unique_ptr<AVFormatContext, OutputCloser>;
using rt::ffmpeg::ff::CodecPtr;
using rt::ffmpeg::ff::FramePtr;
using rt::ffmpeg::ff::PacketPtr;

struct Encoder {
    AVStream* stream = nullptr;
    CodecPtr context;
    // Above zero, the length every packet is stamped with, in the encoder's time base, where the encoder states none.
    std::int64_t packetDuration = 0;
};

std::uint8_t clampByte(double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// BT.601 YCbCr of a colour, written out here rather than taken from the scaler so that a mistake in the player's
// conversion cannot be cancelled by the same mistake in the clip.
void fillSolid(AVFrame& frame, std::uint32_t colour, bool fullRange) {
    const double r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
    const double blue = -0.168736 * r - 0.331264 * g + 0.5 * b;
    const double red = 0.5 * r - 0.418688 * g - 0.081312 * b;
    const std::uint8_t y = fullRange ? clampByte(luma) : clampByte(16 + luma * 219 / 255);
    const std::uint8_t cb = fullRange ? clampByte(128 + blue) : clampByte(128 + blue * 224 / 255);
    const std::uint8_t cr = fullRange ? clampByte(128 + red) : clampByte(128 + red * 224 / 255);
    for (int row = 0; row < frame.height; ++row) std::memset(frame.data[0] + row * frame.linesize[0], y, frame.width);
    for (int row = 0; row < (frame.height + 1) / 2; ++row) {
        std::memset(frame.data[1] + row * frame.linesize[1], cb, (frame.width + 1) / 2);
        std::memset(frame.data[2] + row * frame.linesize[2], cr, (frame.width + 1) / 2);
    }
}

Encoder addPictureStream(AVFormatContext& output, const ClipPlan& plan) {
    const bool jpeg = plan.codec == PictureCodec::mjpegFullRange;
    const AVCodec* codec = avcodec_find_encoder(jpeg ? AV_CODEC_ID_MJPEG : AV_CODEC_ID_MPEG4);
    if (!codec) throw std::runtime_error("making a test clip: no picture encoder");
    Encoder encoder;
    encoder.stream = avformat_new_stream(&output, nullptr);
    encoder.context.reset(avcodec_alloc_context3(codec));
    AVCodecContext& c = *encoder.context;
    c.width = plan.width;
    c.height = plan.height;
    c.time_base =
        plan.secondsPerPicture > 0 ? AVRational{plan.secondsPerPicture, 1} : AVRational{1, plan.framesPerSecond};
    c.framerate = av_inv_q(c.time_base);
    // A slideshow's pictures state their length, as ffmpeg's own muxing writes them.
    if (plan.secondsPerPicture > 0) {
        encoder.packetDuration = 1;
        encoder.stream->avg_frame_rate = c.framerate;
    }
    c.pix_fmt = jpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
    c.color_range = jpeg ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    c.sample_aspect_ratio = {plan.sampleAspectNum, plan.sampleAspectDen};
    c.gop_size = 4;
    c.max_b_frames = jpeg ? 0 : plan.bFrames;
    c.thread_count = 1;
    // A fine fixed quantiser keeps the solid colours close to what was written.
    c.flags |= AV_CODEC_FLAG_QSCALE;
    c.global_quality = FF_QP2LAMBDA * 2;
    if (output.oformat->flags & AVFMT_GLOBALHEADER) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(&c, codec, nullptr), "opening the picture encoder");
    check(avcodec_parameters_from_context(encoder.stream->codecpar, &c), "copying picture parameters");
    encoder.stream->time_base = c.time_base;
    encoder.stream->sample_aspect_ratio = c.sample_aspect_ratio;
    return encoder;
}

Encoder addSoundStream(AVFormatContext& output, const ClipPlan& plan) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    Encoder encoder;
    encoder.stream = avformat_new_stream(&output, nullptr);
    encoder.context.reset(avcodec_alloc_context3(codec));
    AVCodecContext& c = *encoder.context;
    c.sample_fmt = AV_SAMPLE_FMT_S16;
    c.sample_rate = plan.sampleRate;
    av_channel_layout_default(&c.ch_layout, plan.channels);
    c.time_base = {1, plan.sampleRate};
    check(avcodec_open2(&c, codec, nullptr), "opening the sound encoder");
    check(avcodec_parameters_from_context(encoder.stream->codecpar, &c), "copying sound parameters");
    encoder.stream->time_base = c.time_base;
    return encoder;
}

void encode(AVFormatContext& output, Encoder& encoder, const AVFrame* frame, AVPacket& packet) {
    check(avcodec_send_frame(encoder.context.get(), frame), "encoding");
    while (avcodec_receive_packet(encoder.context.get(), &packet) == 0) {
        if (packet.duration == 0) packet.duration = encoder.packetDuration;
        av_packet_rescale_ts(&packet, encoder.context->time_base, encoder.stream->time_base);
        packet.stream_index = encoder.stream->index;
        check(av_interleaved_write_frame(&output, &packet), "writing a packet");
    }
}

}  // namespace

std::vector<std::int16_t> toneSamples(const ClipPlan& plan) {
    const auto frames = static_cast<std::size_t>(std::lround(plan.soundSeconds * plan.sampleRate));
    std::vector<std::int16_t> samples(frames * plan.channels);
    for (std::size_t i = 0; i < frames; ++i)
        for (int channel = 0; channel < plan.channels; ++channel) {
            const double hertz = 440.0 + 110.0 * channel;
            samples[i * plan.channels + channel] = static_cast<std::int16_t>(
                std::lround(plan.amplitude * std::sin(2 * std::numbers::pi * hertz * i / plan.sampleRate)));
        }
    return samples;
}

void writeClip(const std::filesystem::path& path, const ClipPlan& plan) {
    AVFormatContext* raw = nullptr;
    check(avformat_alloc_output_context2(&raw, nullptr, plan.container.c_str(), path.c_str()), "choosing the muxer");
    OutputPtr output(raw);

    const bool hasPicture = plan.width > 0 && plan.height > 0 && !plan.colours.empty();
    const bool hasSound = plan.sampleRate > 0 && plan.soundSeconds > 0;
    Encoder picture, sound;
    if (hasPicture) picture = addPictureStream(*output, plan);
    if (hasSound) sound = addSoundStream(*output, plan);

    check(avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE), "creating the file");
    check(avformat_write_header(output.get(), nullptr), "writing the header");

    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    const std::vector<std::int16_t> tone = hasSound ? toneSamples(plan) : std::vector<std::int16_t>{};
    const std::size_t toneFrames = hasSound ? tone.size() / plan.channels : 0;
    constexpr std::size_t soundChunk = 1024;

    std::size_t pictureIndex = 0, soundIndex = 0;
    const std::size_t pictureCount = hasPicture ? plan.colours.size() : 0;
    while (pictureIndex < pictureCount || soundIndex < toneFrames) {
        const bool pictureNext =
            pictureIndex < pictureCount &&
            (soundIndex >= toneFrames ||
             double(pictureIndex) * av_q2d(picture.context->time_base) <= double(soundIndex) / plan.sampleRate);
        av_frame_unref(frame.get());
        if (pictureNext) {
            frame->format = picture.context->pix_fmt;
            frame->width = plan.width;
            frame->height = plan.height;
            check(av_frame_get_buffer(frame.get(), 0), "allocating a picture");
            fillSolid(*frame, plan.colours[pictureIndex], plan.codec == PictureCodec::mjpegFullRange);
            frame->pts = static_cast<std::int64_t>(pictureIndex++);
            encode(*output, picture, frame.get(), *packet);
        } else {
            const std::size_t count = std::min(soundChunk, toneFrames - soundIndex);
            frame->format = AV_SAMPLE_FMT_S16;
            frame->sample_rate = plan.sampleRate;
            frame->nb_samples = static_cast<int>(count);
            check(av_channel_layout_copy(&frame->ch_layout, &sound.context->ch_layout), "copying the layout");
            check(av_frame_get_buffer(frame.get(), 0), "allocating sound");
            std::memcpy(frame->data[0], tone.data() + soundIndex * plan.channels,
                        count * plan.channels * sizeof(std::int16_t));
            frame->pts = static_cast<std::int64_t>(soundIndex);
            soundIndex += count;
            encode(*output, sound, frame.get(), *packet);
        }
    }
    if (hasPicture) encode(*output, picture, nullptr, *packet);
    if (hasSound) encode(*output, sound, nullptr, *packet);
    check(av_write_trailer(output.get()), "writing the trailer");
}

}  // namespace media_test

#include "kit/checks/media_probe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <memory>

namespace kit {

namespace {

struct FormatCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

std::string ffmpegError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

StreamFacts streamFacts(const AVCodecParameters& parameters) {
    StreamFacts stream;
    stream.kind = parameters.codec_type == AVMEDIA_TYPE_VIDEO   ? StreamFacts::Kind::video
                  : parameters.codec_type == AVMEDIA_TYPE_AUDIO ? StreamFacts::Kind::audio
                                                                : StreamFacts::Kind::other;
    stream.codec = avcodec_get_name(parameters.codec_id);
    if (const AVCodecDescriptor* descriptor = avcodec_descriptor_get(parameters.codec_id)) {
        stream.codecTitle = descriptor->long_name ? descriptor->long_name : descriptor->name;
    }
    if (stream.kind == StreamFacts::Kind::video) {
        stream.width = parameters.width;
        stream.height = parameters.height;
        if (const char* format = av_get_pix_fmt_name(static_cast<AVPixelFormat>(parameters.format))) {
            stream.pixelFormat = format;
        }
    }
    return stream;
}

}  // namespace

std::optional<MediaFacts> probeMedia(const std::string& path, std::string& why) {
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* opened = nullptr;
    // Only the file itself is read: a playlist or a list of other files is no intro.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int status = avformat_open_input(&opened, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (status < 0) {
        why = ffmpegError(status);
        return std::nullopt;
    }
    const std::unique_ptr<AVFormatContext, FormatCloser> format(opened);
    if (const int found = avformat_find_stream_info(format.get(), nullptr); found < 0) {
        why = ffmpegError(found);
        return std::nullopt;
    }
    MediaFacts facts;
    facts.container = format->iformat->name;
    if (format->duration > 0) facts.seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
    for (unsigned i = 0; i < format->nb_streams; ++i)
        facts.streams.push_back(streamFacts(*format->streams[i]->codecpar));
    return facts;
}

}  // namespace kit

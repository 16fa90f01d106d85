#include "runtime/ffmpeg/media_source.h"

#include <array>
#include <cmath>
#include <limits>

#include "runtime/ffmpeg/avi_header.h"
#include "runtime/playback/display_size.h"
#include "runtime/playback/picture_hold.h"

namespace rt::ffmpeg {
namespace {

// A well-made file interleaves its streams within a second or so. A queue this large means the file is badly
// interleaved or one stream has stopped decoding; reading then waits until the other stream catches up, so memory
// stays bounded.
constexpr std::size_t maxQueuedPackets = 512;
constexpr std::size_t maxQueuedBytes = 48u << 20;

// Decoders on a two-core machine. Frame threading costs about a tenth more processor time in all (frames handed
// between threads that wait on each other), and one thread decodes pictures up to 1920×1080 in a small part of real
// time (1080p H.264 in about a sixth of one core of a current machine), so those get one; larger ones get two,
// which keep the picture ahead without starving the rest of the program. Sound decoding is cheap enough for one. A
// threaded or reordering video decoder gives its first picture only after several more packets, which from a 1x
// disc is a second or more: the first picture comes from a decoder of its own (see firstPictureAlone).
constexpr int largestPicturesForOneThread = 1920 * 1080;
int videoDecoderThreads(const AVCodecParameters& stream) {
    return static_cast<std::int64_t>(stream.width) * stream.height <= largestPicturesForOneThread ? 1 : 2;
}
constexpr int audioDecoderThreads = 1;

// A decoder that fails this many times without a frame in between has nothing more to give.
constexpr int maxFailuresInARow = 64;

// A stated picture length is believed up to the player's longest held picture, as a slideshow's or a still scene's;
// a longer one, or one below a millisecond, is a broken file's, and the stream's own rate is taken instead.
bool believableDuration(double seconds) { return seconds > 0.001 && seconds <= playback::longestHeldPicture; }

// The demuxers a video file may be read with: real containers and raw streams, each of which reads only the file
// itself. The intro is named by the disc, and whatever bytes sit there must not make the player read anything else
// on the reader's machine, so the demuxers that are playlists or pointers to other inputs (hls, dash, concat, the
// image sequence patterns, tee, subfile, data URIs and the like) are left out. Naming what is allowed, rather than
// what is not, keeps a demuxer added to a later FFmpeg out until someone has looked at it.
constexpr const char* containerDemuxers =
    "avi,mov,matroska,webm,mpeg,mpegts,asf,flv,ogg,mp3,wav,aac,mjpeg,h264,hevc,m4v,mpegvideo";
// Any input a demuxer opens besides the file may only be a local file; with the demuxers above there is none.
constexpr const char* allowedProtocols = "file";

// What the demuxer may read to learn the streams before the first packet is decoded. FFmpeg's defaults (5 MB or
// 5 s of packets) take half a minute on a 1x CD drive. The containers a video comes in name their streams and
// rates in their headers; what is still unknown after this much the decoders learn from the packets they play.
constexpr std::int64_t probeBytes = 96 * 1024;
constexpr std::int64_t probeMicroseconds = 200 * 1000;

// Reads the file's first bytes through the demuxer's own buffer and goes back to the start within it, so that the
// bytes are read from the file only once.
bool startsAsInterleavedAvi(AVIOContext& input) {
    std::array<std::uint8_t, aviHeaderPeekSize> head{};
    const int got = avio_read(&input, head.data(), static_cast<int>(head.size()));
    if (avio_seek(&input, 0, SEEK_SET) != 0) return false;
    return got > 0 && aviSaysInterleaved(std::span(head.data(), static_cast<std::size_t>(got)));
}

// A decoder for the stream on `threads` threads, or null when it cannot be opened.
ff::CodecPtr openDecoder(const AVCodec& codec, const AVStream& stream, int threads, int lowres) {
    ff::CodecPtr context(avcodec_alloc_context3(&codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream.codecpar) < 0) return nullptr;
    context->pkt_timebase = stream.time_base;
    context->thread_count = threads;
    context->lowres = lowres;
#ifdef AV_CODEC_FLAG_COPY_OPAQUE
    context->flags |= AV_CODEC_FLAG_COPY_OPAQUE;
#endif
    if (avcodec_open2(context.get(), &codec, nullptr) < 0) return nullptr;
    return context;
}

}  // namespace

MediaSource::~MediaSource() = default;

int MediaSource::interruptThunk(void* self) {
    const auto* source = static_cast<const MediaSource*>(self);
    return source->stopAsked() ? 1 : 0;
}

std::unique_ptr<MediaSource> MediaSource::open(const std::string& path, ShouldStop shouldStop,
                                               playback::ShowingArea area) {
    std::unique_ptr<MediaSource> source(new MediaSource(std::move(shouldStop), area));
    source->packet_ = ff::makePacket();

    source->input_ = FileInput::open(path);
    if (!source->input_) return nullptr;

    AVFormatContext* format = avformat_alloc_context();
    if (!format) return nullptr;
    format->pb = source->input_->context();
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Set before opening so that probing a slow file can be abandoned too.
    format->interrupt_callback = {&MediaSource::interruptThunk, source.get()};
    // Freed with the context, also when the opening fails.
    format->format_whitelist = av_strdup(containerDemuxers);
    format->protocol_whitelist = av_strdup(allowedProtocols);
    if (!format->format_whitelist || !format->protocol_whitelist) {
        avformat_free_context(format);
        return nullptr;
    }
    format->probesize = probeBytes;
    format->max_analyze_duration = probeMicroseconds;
    // An MPEG stream's length would otherwise be read from its last packets, at the far end of the disc.
    format->skip_estimate_duration_from_pts = 1;
    // The AVI demuxer reads the index at the file's end before the first packet when the file can seek: a seek
    // across the disc and back, and for a long video megabytes, before the first picture. An interleaved file
    // plays from front to back without it, so the file is shown as unseekable while the header is read; a later
    // rewind loads the index then.
    AVIOContext* input = source->input_->context();
    const bool withoutIndex = (input->seekable & AVIO_SEEKABLE_NORMAL) && startsAsInterleavedAvi(*input);
    const int seekable = input->seekable;
    if (withoutIndex) input->seekable = 0;
    // On failure avformat_open_input frees the context itself; a demuxer outside the list fails here.
    const int opened = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
    if (opened < 0) return nullptr;
    source->format_.reset(format);
    const bool probed = avformat_find_stream_info(format, nullptr) >= 0;
    input->seekable = seekable;
    if (!probed) return nullptr;

    const bool hasVideo = source->openStream(StreamKind::video, AVMEDIA_TYPE_VIDEO, -1);
    const bool hasAudio = source->openStream(StreamKind::audio, AVMEDIA_TYPE_AUDIO, source->video_.streamIndex);
    if (!hasVideo && !hasAudio) return nullptr;

    if (format->start_time != AV_NOPTS_VALUE) source->startTime_ = format->start_time / double(AV_TIME_BASE);
    if (hasVideo) {
        const AVStream* stream = format->streams[source->video_.streamIndex];
        const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
        if (rate.num > 0 && rate.den > 0) {
            const double interval = av_q2d(av_inv_q(rate));
            if (believableDuration(interval)) source->frameInterval_ = interval;
        }
        // The picture stream's own end where it states one, else the file's.
        if (stream->start_time != AV_NOPTS_VALUE && stream->duration > 0)
            source->picturesEnd_ = (stream->start_time + stream->duration) * av_q2d(stream->time_base);
        else if (format->duration > 0)
            source->picturesEnd_ =
                (format->start_time != AV_NOPTS_VALUE ? format->start_time : 0) / double(AV_TIME_BASE) +
                format->duration / double(AV_TIME_BASE);
    }
    return source;
}

bool MediaSource::openStream(StreamKind kind, AVMediaType type, int related) {
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(format_.get(), type, -1, related, &codec, 0);
    if (index < 0 || !codec) return false;
    const AVStream* stream = format_->streams[index];
    // A cover picture in a sound file is not a video to play.
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) return false;
    if (type == AVMEDIA_TYPE_AUDIO &&
        (stream->codecpar->sample_rate <= 0 || stream->codecpar->ch_layout.nb_channels <= 0))
        return false;

    // A decoder that can put out its pictures at half or a quarter of their size (MPEG-4 part 2, Motion JPEG) does
    // so when they would be shrunk to that size or less anyway.
    int lowres = 0;
    if (type == AVMEDIA_TYPE_VIDEO && codec->max_lowres > 0) {
        const AVRational aspect =
            stream->sample_aspect_ratio.num > 0 ? stream->sample_aspect_ratio : stream->codecpar->sample_aspect_ratio;
        lowres = playback::halvingsThatKeepTheShownSize({stream->codecpar->width, stream->codecpar->height}, aspect.num,
                                                        aspect.den, area_, codec->max_lowres);
    }
    ff::CodecPtr context =
        openDecoder(*codec, *stream,
                    type == AVMEDIA_TYPE_VIDEO ? videoDecoderThreads(*stream->codecpar) : audioDecoderThreads, lowres);
    if (!context) return false;

    Decoder& target = decoder(kind);
    if (type == AVMEDIA_TYPE_VIDEO && (codec->capabilities & (AV_CODEC_CAP_FRAME_THREADS | AV_CODEC_CAP_DELAY)))
        target.firstPicture = openDecoder(*codec, *stream, 1, lowres);
    target.streamIndex = index;
    target.timeBase = stream->time_base;
    target.context = std::move(context);
    return true;
}

int MediaSource::audioSampleRate() const {
    return audio_.context ? format_->streams[audio_.streamIndex]->codecpar->sample_rate : 0;
}

int MediaSource::audioChannels() const {
    return audio_.context ? format_->streams[audio_.streamIndex]->codecpar->ch_layout.nb_channels : 0;
}

void MediaSource::dropAudio() {
    audio_.context.reset();
    audio_.queue.clear();
    audio_.queuedBytes = 0;
    audio_.finished = true;
}

bool MediaSource::queueFull(const Decoder& decoder) const {
    return decoder.queue.size() >= maxQueuedPackets || decoder.queuedBytes >= maxQueuedBytes;
}

bool MediaSource::readPacket() {
    if (queueFull(video_) || queueFull(audio_)) return false;
    const int result = av_read_frame(format_.get(), packet_.get());
    if (result == AVERROR(EAGAIN)) return true;
    // A read abandoned for a stop is not the end of the file.
    if (result < 0 && stopAsked()) return false;
    if (result < 0) {
        // The end of the file, a read error and a cut-off file all end the input: what was read still plays.
        endOfInput_ = true;
        return true;
    }
    for (Decoder* target : {&video_, &audio_}) {
        if (target->context && !target->finished && packet_->stream_index == target->streamIndex) {
            ff::PacketPtr kept = ff::makePacket();
            av_packet_move_ref(kept.get(), packet_.get());
            target->queuedBytes += static_cast<std::size_t>(kept->size);
            target->queue.push_back(std::move(kept));
            return true;
        }
    }
    av_packet_unref(packet_.get());
    return true;
}

// The first packet alone, drained at once: a key frame decodes to the first picture without the packets after it.
// The packet stays queued for the main decoder, which starts from it as it would have; the picture it makes of it
// again is skipped (see send). When the first packet gives no picture alone, the main decoder does the work as
// usual.
std::optional<MediaSource::Next> MediaSource::firstPictureAlone(AVFrame& into) {
    Decoder& d = video_;
    while (d.queue.empty() && !endOfInput_) {
        if (stopAsked()) return Next::later;
        if (!readPacket()) return Next::later;
    }
    const ff::CodecPtr alone = std::move(d.firstPicture);
    if (d.queue.empty() || avcodec_send_packet(alone.get(), d.queue.front().get()) < 0 ||
        avcodec_send_packet(alone.get(), nullptr) < 0 || avcodec_receive_frame(alone.get(), &into) < 0)
        return std::nullopt;
    d.shownPacket = d.queue.front().get();
    return Next::frame;
}

// Marks what the decoder makes of the packet the first picture came from, so that the frame can be told apart
// whatever its stamps say: the decoder carries the mark from the packet to the frames made of it.
namespace {
#ifdef AV_CODEC_FLAG_COPY_OPAQUE
int shownMark;
void markPacket(AVCodecContext&, AVPacket& packet, bool shown) { packet.opaque = shown ? &shownMark : nullptr; }
bool marked(const AVFrame& frame) { return frame.opaque == &shownMark; }
#else
constexpr std::int64_t shownMarkValue = 0x5D15C;
void markPacket(AVCodecContext& context, AVPacket&, bool shown) {
    context.reordered_opaque = shown ? shownMarkValue : 0;
}
bool marked(const AVFrame& frame) { return frame.reordered_opaque == shownMarkValue; }
#endif
}  // namespace

void MediaSource::send(Decoder& d, AVPacket& packet) {
    markPacket(*d.context, packet, &packet == d.shownPacket);
    if (&packet == d.shownPacket) d.shownPacket = nullptr;
    // A packet the decoder rejects as corrupt is skipped; the next one may decode.
    avcodec_send_packet(d.context.get(), &packet);
}

MediaSource::Next MediaSource::next(StreamKind kind, AVFrame& into) {
    const Next next = decodeNext(kind, into);
    // The first frame, of either stream, is out (or there will be none): playing reads ahead from here on, at the
    // rate the container states, if any.
    if (next != Next::later) input_->readAheadFromNow(format_->bit_rate > 0 ? format_->bit_rate / 8 : 0);
    return next;
}

MediaSource::Next MediaSource::decodeNext(StreamKind kind, AVFrame& into) {
    Decoder& d = decoder(kind);
    if (!d.context || d.finished) return Next::finished;
    if (d.firstPicture) {
        if (const std::optional<Next> first = firstPictureAlone(into)) return *first;
    }
    while (true) {
        const int received = avcodec_receive_frame(d.context.get(), &into);
        if (received == 0 && marked(into)) {
            av_frame_unref(&into);
            continue;
        }
        if (received == 0) {
            d.failuresInARow = 0;
            return Next::frame;
        }
        // A threaded decoder reports a corrupt packet here rather than when it was sent; the frames after it may
        // still decode. Only the end of the drained stream, or a decoder that fails on and on, ends the stream.
        if (received != AVERROR(EAGAIN) && (received == AVERROR_EOF || ++d.failuresInARow > maxFailuresInARow)) {
            d.finished = true;
            d.queue.clear();
            d.queuedBytes = 0;
            return Next::finished;
        }
        if (stopAsked()) return Next::later;

        if (!d.queue.empty()) {
            ff::PacketPtr packet = std::move(d.queue.front());
            d.queue.pop_front();
            d.queuedBytes -= static_cast<std::size_t>(packet->size);
            send(d, *packet);
        } else if (!endOfInput_) {
            if (!readPacket()) return Next::later;
        } else if (!d.drainSent) {
            avcodec_send_packet(d.context.get(), nullptr);
            d.drainSent = true;
        } else {
            d.finished = true;
            return Next::finished;
        }
    }
}

double MediaSource::frameTime(StreamKind kind, const AVFrame& frame) const {
    const std::int64_t stamp = frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
    if (stamp == AV_NOPTS_VALUE) return -std::numeric_limits<double>::infinity();
    return stamp * av_q2d(decoder(kind).timeBase);
}

double MediaSource::pictureDuration(const AVFrame& frame) const {
    const double own = frame.pkt_duration > 0 ? frame.pkt_duration * av_q2d(video_.timeBase) : 0;
    return believableDuration(own) ? own : frameInterval_;
}

bool MediaSource::rewind() {
    const std::int64_t start = format_->start_time != AV_NOPTS_VALUE ? format_->start_time : 0;
    if (av_seek_frame(format_.get(), -1, start, AVSEEK_FLAG_BACKWARD) < 0) return false;
    endOfInput_ = false;
    for (Decoder* d : {&video_, &audio_}) {
        d->queue.clear();
        d->queuedBytes = 0;
        d->drainSent = false;
        d->shownPacket = nullptr;
        if (d->context) {
            avcodec_flush_buffers(d->context.get());
            d->finished = false;
        }
    }
    return true;
}

}  // namespace rt::ffmpeg

#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "runtime/ffmpeg/ffmpeg_handles.h"
#include "runtime/ffmpeg/file_input.h"
#include "runtime/geometry.h"
#include "runtime/playback/display_size.h"

namespace rt::ffmpeg {

enum class StreamKind { video, audio };

// An open media file: the demuxer and the decoders of its best video and sound streams. Packets are read only when
// a decoder needs one; a packet of the other stream read on the way waits in that stream's queue. Everything here
// runs on the worker thread.
class MediaSource {
public:
    // Polled during blocking reads and long decoding runs; true asks them to give up as soon as they can.
    using ShouldStop = std::function<bool()>;

    // Null when the file cannot be opened, is not one of the containers a video file comes in, or has neither a
    // decodable picture nor a decodable sound stream.
    // Pictures are shown no larger than `area` (no limit when empty); a decoder that can deliver them smaller at no
    // loss in what is shown is asked to.
    static std::unique_ptr<MediaSource> open(const std::string& path, ShouldStop shouldStop,
                                             playback::ShowingArea area = {});

    ~MediaSource();
    MediaSource(const MediaSource&) = delete;
    MediaSource& operator=(const MediaSource&) = delete;

    bool has(StreamKind kind) const { return decoder(kind).context != nullptr; }
    int audioSampleRate() const;
    int audioChannels() const;
    // The earliest time in the file, in seconds; the point playing starts from.
    double startTime() const { return startTime_; }

    // Forgets the sound stream: its packets are no longer decoded, only skipped.
    void dropAudio();

    // Whether the reads are asked to give up.
    bool stopAsked() const { return shouldStop_ && shouldStop_(); }

    enum class Next {
        frame,     // `into` holds the next decoded frame
        later,     // nothing yet: the other stream's queue is full, or a stop was asked for
        finished,  // the stream has no more frames
    };
    Next next(StreamKind kind, AVFrame& into);

    // The frame's time in seconds, or a negative infinity when it has none.
    double frameTime(StreamKind kind, const AVFrame& frame) const;
    // How long a picture stays on screen, in seconds: its own duration, else the stream's usual frame interval; 0
    // when the file states neither.
    double pictureDuration(const AVFrame& frame) const;
    // Where the pictures end, in seconds, as the file states it; not finite when it states nothing.
    double picturesEnd() const { return picturesEnd_; }

    // Goes back to the start for another play; false when the file cannot seek.
    bool rewind();

private:
    struct Decoder {
        int streamIndex = -1;
        AVRational timeBase{1, 1};
        ff::CodecPtr context;
        std::deque<ff::PacketPtr> queue;
        std::size_t queuedBytes = 0;
        bool drainSent = false;
        bool finished = false;
        int failuresInARow = 0;
        // The first picture's own decoder (see firstPictureAlone), until it has given it.
        ff::CodecPtr firstPicture;
        // The packet the first picture was decoded from, until the main decoder is given it: what the main decoder
        // makes of it is marked, and skipped, as it was shown already.
        const AVPacket* shownPacket = nullptr;
    };

    MediaSource(ShouldStop shouldStop, playback::ShowingArea area) : shouldStop_(std::move(shouldStop)), area_(area) {}
    static int interruptThunk(void* self);
    bool openStream(StreamKind kind, AVMediaType type, int related);
    Next decodeNext(StreamKind kind, AVFrame& into);
    bool readPacket();
    std::optional<Next> firstPictureAlone(AVFrame& into);
    void send(Decoder& decoder, AVPacket& packet);
    bool queueFull(const Decoder& decoder) const;

    Decoder& decoder(StreamKind kind) { return kind == StreamKind::video ? video_ : audio_; }
    const Decoder& decoder(StreamKind kind) const { return kind == StreamKind::video ? video_ : audio_; }

    ShouldStop shouldStop_;
    playback::ShowingArea area_;
    // Declared before the demuxer, which reads through it and so must go first.
    std::unique_ptr<FileInput> input_;
    ff::FormatPtr format_;
    ff::PacketPtr packet_;
    Decoder video_;
    Decoder audio_;
    bool endOfInput_ = false;
    double startTime_ = 0;
    double frameInterval_ = 0;
    double picturesEnd_ = std::numeric_limits<double>::quiet_NaN();
};

}  // namespace rt::ffmpeg

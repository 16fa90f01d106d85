#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/ffmpeg/ffmpeg_handles.h"

namespace rt::ffmpeg {

// The bytes of the media file, read by us rather than by FFmpeg's own file protocol, so that opening it can never
// block: a named pipe without a writer would hold open() in the kernel for ever. The file is opened without waiting
// and must be a regular file or a named pipe; a device, a socket or a folder named like the video is refused. A
// read that blocks afterwards (a stalled pipe, a scratched disc, a dead network share) still blocks in the kernel;
// the player's owner abandons such a worker rather than waiting for it.
class FileInput {
public:
    // Null when the file cannot be opened or is not a regular file or a named pipe.
    static std::unique_ptr<FileInput> open(const std::string& path);
    ~FileInput();
    FileInput(const FileInput&) = delete;
    FileInput& operator=(const FileInput&) = delete;

    // The reader to hand to the demuxer as its custom input; it stays owned here.
    AVIOContext* context() const { return context_; }

    // A regular file is opened with the system asked to read only what the demuxer asks for: the first picture
    // needs the file's headers and one packet, and from a disc every window the system reads on past them comes
    // before it (on a 1x drive a window is most of a second; a large first packet alone set off three of them).
    // Once the first frame is out, playing reads ahead: from then on the system is asked to hold the next
    // readAheadSeconds of the file, at `bytesPerSecond` (the container's rate; 0 when it states none), ahead of
    // every read.
    void readAheadFromNow(std::int64_t bytesPerSecond);

    // How far ahead of the demuxer a playing file is fetched. The system's own read-ahead stays one window (128 KiB,
    // a sixth of a second of a 720p intro) ahead of the reads: whatever else the drive is asked for meanwhile, the
    // menu's pictures read from the program's file while the intro plays, say, made the intro wait for a seek across
    // the disc and back, and pictures came late. Two seconds ride out such a visit to another file; the bounds below
    // take the place of that for a file of a high rate.
    static constexpr double readAheadSeconds = 2.0;
    // The least and the most fetched ahead, whatever the rate says. A drive takes only so many requests at a time: a
    // FUSE file system makes the twelfth wait, reader and all (with 2 MiB asked for, the first picture came a piece
    // later), and from the ninth on drops the system's own read-ahead, whose pages are then read one by one when the
    // demuxer reaches them, each after a seek (with 1 MiB, pictures came late at other moments instead). Up to
    // 640 KiB, the intro's next 0.8 s at 7 Mbit/s, no picture came late in a 24x drive model.
    static constexpr std::int64_t leastReadAhead = 384 * 1024;
    static constexpr std::int64_t mostReadAhead = 640 * 1024;
    static std::int64_t readAheadFor(std::int64_t bytesPerSecond);

private:
    FileInput(int descriptor, bool seekable) : descriptor_(descriptor), seekable_(seekable) {}
    static int read(void* self, std::uint8_t* buffer, int size);
    static std::int64_t seek(void* self, std::int64_t offset, int whence);
    // Asks for what is not yet asked for of the `readAhead_` bytes after the reading position.
    void keepReadingAhead();

    int descriptor_;
    bool seekable_;
    bool readingAhead_ = false;
    std::int64_t at_ = 0;         // the reading position
    std::int64_t askedUpTo_ = 0;  // where the bytes asked for ahead of it end
    std::int64_t readAhead_ = 0;  // how far ahead to ask; 0 before playing, and for a pipe
    AVIOContext* context_ = nullptr;
};

}  // namespace rt::ffmpeg

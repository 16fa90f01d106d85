#pragma once

#include <memory>
#include <string>

#include "runtime/media/ffmpeg_handles.h"

namespace rt::media {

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
    // Once the first frame is out, playing wants the system's usual read-ahead back: this gives it, and has the
    // next few hundred kilobytes fetched at once.
    void readAheadFromNow();

private:
    FileInput(int descriptor, bool seekable) : descriptor_(descriptor), seekable_(seekable) {}
    static int read(void* self, std::uint8_t* buffer, int size);
    static std::int64_t seek(void* self, std::int64_t offset, int whence);

    int descriptor_;
    bool seekable_;
    bool readingAhead_ = false;
    AVIOContext* context_ = nullptr;
};

}  // namespace rt::media

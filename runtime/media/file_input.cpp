#include "runtime/media/file_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/media/file_read_size.h"

namespace rt::media {
namespace {

// What the demuxer reads at a time: see file_read_size.h.
constexpr int readSize = static_cast<int>(fileReadSize);

// How far ahead of the first frame's packets the file is fetched at once when playing begins, in pieces the size of
// the system's usual read-ahead window (it takes no larger piece at a time). The menu's pictures are read from the
// disc as soon as the intro plays: the intro's next seconds are asked for first, so that the drive does not go back
// and forth between the two from the first picture on.
constexpr off_t startingReadAhead = 384 * 1024;
constexpr off_t readAheadPiece = 128 * 1024;

}  // namespace

std::unique_ptr<FileInput> FileInput::open(const std::string& path) {
    // Without O_NONBLOCK, opening a named pipe waits for a writer; with it, the open returns at once.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    struct stat status {};
    const bool usable = ::fstat(descriptor, &status) == 0 && (S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode));
    // Reads block as usual from here on: a pipe with no data waits for it rather than failing.
    const int flags = usable ? ::fcntl(descriptor, F_GETFL) : -1;
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        ::close(descriptor);
        return nullptr;
    }
    std::unique_ptr<FileInput> input(new FileInput(descriptor, S_ISREG(status.st_mode)));
    // Only advice: where the system takes none, it reads ahead as usual from the start. A pipe has no read-ahead.
    if (input->seekable_)
        ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_RANDOM);
    else
        input->readingAhead_ = true;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(readSize));
    if (!buffer) return nullptr;
    input->context_ = avio_alloc_context(buffer, readSize, 0, input.get(), &FileInput::read, nullptr,
                                         input->seekable_ ? &FileInput::seek : nullptr);
    if (!input->context_) {
        av_free(buffer);
        return nullptr;
    }
    return input;
}

void FileInput::readAheadFromNow() {
    if (readingAhead_) return;
    readingAhead_ = true;
    ::posix_fadvise(descriptor_, 0, 0, POSIX_FADV_NORMAL);
    const off_t at = ::lseek(descriptor_, 0, SEEK_CUR);
    if (at < 0) return;
    for (off_t from = at; from < at + startingReadAhead; from += readAheadPiece)
        ::posix_fadvise(descriptor_, from, readAheadPiece, POSIX_FADV_WILLNEED);
}

FileInput::~FileInput() {
    if (context_) {
        av_freep(&context_->buffer);
        avio_context_free(&context_);
    }
    ::close(descriptor_);
}

int FileInput::read(void* self, std::uint8_t* buffer, int size) {
    const int descriptor = static_cast<FileInput*>(self)->descriptor_;
    while (true) {
        const ssize_t got = ::read(descriptor, buffer, static_cast<std::size_t>(size));
        if (got > 0) return static_cast<int>(got);
        if (got == 0) return AVERROR_EOF;
        if (errno != EINTR) return AVERROR(errno);
    }
}

std::int64_t FileInput::seek(void* self, std::int64_t offset, int whence) {
    const int descriptor = static_cast<FileInput*>(self)->descriptor_;
    if (whence & AVSEEK_SIZE) {
        struct stat status {};
        return ::fstat(descriptor, &status) == 0 ? static_cast<std::int64_t>(status.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(descriptor, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<std::int64_t>(at);
}

}  // namespace rt::media

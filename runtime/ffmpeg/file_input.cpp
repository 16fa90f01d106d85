#include "runtime/ffmpeg/file_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/ffmpeg/file_read_size.h"

namespace rt::ffmpeg {
namespace {

// What the demuxer reads at a time: see file_read_size.h.
constexpr int readSize = static_cast<int>(fileReadSize);

// What is asked for ahead at a time: the size of the system's usual read-ahead window, the largest piece it takes.
// The first request after the first frame asks for the whole distance, so the intro's next seconds are asked for
// before the menu's pictures, which are read as soon as the intro plays.
constexpr std::int64_t readAheadPiece = 128 * 1024;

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

std::int64_t FileInput::readAheadFor(std::int64_t bytesPerSecond) {
    const double wanted = static_cast<double>(bytesPerSecond) * readAheadSeconds;
    if (!(wanted > static_cast<double>(leastReadAhead))) return leastReadAhead;
    if (wanted >= static_cast<double>(mostReadAhead)) return mostReadAhead;
    return static_cast<std::int64_t>(wanted);
}

void FileInput::readAheadFromNow(std::int64_t bytesPerSecond) {
    if (readingAhead_) return;
    readingAhead_ = true;
    ::posix_fadvise(descriptor_, 0, 0, POSIX_FADV_NORMAL);
    readAhead_ = readAheadFor(bytesPerSecond);
    askedUpTo_ = at_;
    keepReadingAhead();
}

void FileInput::keepReadingAhead() {
    // Only advice, and cheap where the pages are there already: a request the system cannot take now is made again
    // by the reads themselves.
    while (askedUpTo_ < at_ + readAhead_) {
        ::posix_fadvise(descriptor_, static_cast<off_t>(askedUpTo_), static_cast<off_t>(readAheadPiece),
                        POSIX_FADV_WILLNEED);
        askedUpTo_ += readAheadPiece;
    }
}

FileInput::~FileInput() {
    if (context_) {
        av_freep(&context_->buffer);
        avio_context_free(&context_);
    }
    ::close(descriptor_);
}

int FileInput::read(void* self, std::uint8_t* buffer, int size) {
    auto& input = *static_cast<FileInput*>(self);
    while (true) {
        const ssize_t got = ::read(input.descriptor_, buffer, static_cast<std::size_t>(size));
        if (got > 0) {
            input.at_ += got;
            if (input.readAhead_ > 0) input.keepReadingAhead();
            return static_cast<int>(got);
        }
        if (got == 0) return AVERROR_EOF;
        if (errno != EINTR) return AVERROR(errno);
    }
}

std::int64_t FileInput::seek(void* self, std::int64_t offset, int whence) {
    auto& input = *static_cast<FileInput*>(self);
    if (whence & AVSEEK_SIZE) {
        struct stat status {};
        return ::fstat(input.descriptor_, &status) == 0 ? static_cast<std::int64_t>(status.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(input.descriptor_, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    if (at < 0) return AVERROR(errno);
    // A skip within what is asked for keeps it; elsewhere (a rewind, the index at a file's end) reading ahead starts
    // again from the new place.
    if (at < input.at_ || at > input.askedUpTo_) input.askedUpTo_ = at;
    input.at_ = at;
    return static_cast<std::int64_t>(at);
}

}  // namespace rt::ffmpeg

#include "runtime/posix/text_input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "runtime/item_text.h"
#include "runtime/posix/disc_names.h"
#include "runtime/posix/legacy_code_page.h"
#include "runtime/posix/native_path.h"
#include "runtime/runtime_error.h"

namespace rt::posix {

std::size_t TextInputFile::FileSource::read(char* buffer, std::size_t size) {
    if (fd < 0) return 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno == EINTR) continue;
        readErrno = errno;
        return 0;
    }
}

void TextInputFile::FileSource::close() noexcept {
    if (fd >= 0) {
        // Even when close() reports an error the descriptor is gone, so it is never retried.
        ::close(fd);
        fd = -1;
    }
}

TextInputFile::TextInputFile(std::string path) : path_(std::move(path)) {
    if (path_.find('\0') != std::string::npos) {
        throw RuntimeError(error::invalidArgument, RuntimeMessage::fileNameHoldsNul);
    }
    // Opening a pipe for reading waits for a writer, and a device may never answer: the file is
    // opened without waiting, and anything but a regular file is refused before it is read.
    int fd;
    do {
        fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw RuntimeError(error::fileNotFound, RuntimeMessage::fileNotFound, {path_});
        throw RuntimeError(error::pathAccess, RuntimeMessage::pathAccess, {path_});
    }
    source_.fd = fd;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        source_.close();
        // A folder opens for reading on this system but has no text to give.
        const bool folder = S_ISDIR(info.st_mode);
        throw RuntimeError(error::pathAccess,
                           folder ? RuntimeMessage::pathAccess : RuntimeMessage::pathAccessNotRegularFile, {path_});
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

TextInputFile::~TextInputFile() = default;

void TextInputFile::close() noexcept { source_.close(); }

std::string TextInputFile::readItem() {
    if (!isOpen()) throw RuntimeError(error::pathAccess, RuntimeMessage::pathAccessNotOpen, {path_});
    ItemResult result = reader_.next();
    static const LegacyCodePage legacy{legacyCodePage(), legacyToUtf8};
    return itemText(std::move(result), source_.readErrno != 0, decoder_.decodesUtf16(), path_, legacy);
}

std::unique_ptr<TextFile> openTextFile(const std::string& formPath, const std::string& programFolder) {
    return std::make_unique<TextInputFile>(findIgnoringCase(nativePath(formPath, programFolder), programFolder));
}

}  // namespace rt::posix

#include "runtime/posix/text_input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "runtime/posix/disc_names.h"
#include "runtime/posix/legacy_code_page.h"
#include "runtime/posix/native_path.h"
#include "runtime/posix/unique_fd.h"
#include "runtime/runtime_error.h"

namespace rt::posix {

namespace {

// An open descriptor, read as this system reads one: a read a signal broke off is made again.
class OpenDescriptor final : public OpenedFile {
public:
    explicit OpenDescriptor(UniqueFd fd) : fd_(std::move(fd)) {}
    std::optional<std::size_t> read(char* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t got = ::read(fd_.get(), buffer, size);
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) return std::nullopt;
        }
    }

private:
    UniqueFd fd_;
};

std::unique_ptr<OpenedFile> openForReading(const std::string& path) {
    // Opening a pipe for reading waits for a writer, and a device may never answer: the file is
    // opened without waiting, and anything but a regular file is refused before it is read.
    int opened;
    do {
        opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw RuntimeError(error::fileNotFound, RuntimeMessage::fileNotFound, {path});
        throw RuntimeError(error::pathAccess, RuntimeMessage::pathAccess, {path});
    }
    UniqueFd fd(opened);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        // A folder opens for reading on this system but has no text to give.
        const bool folder = S_ISDIR(info.st_mode);
        throw RuntimeError(error::pathAccess,
                           folder ? RuntimeMessage::pathAccess : RuntimeMessage::pathAccessNotRegularFile, {path});
    }
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    return std::make_unique<OpenDescriptor>(std::move(fd));
}

const LegacyCodePage& discCodePage() {
    static const LegacyCodePage legacy{legacyCodePage(), legacyToUtf8};
    return legacy;
}

}  // namespace

TextInputFile::TextInputFile(std::string path) : SequentialTextFile(std::move(path), openForReading, discCodePage()) {}

std::unique_ptr<TextFile> openTextFile(const std::string& formPath, const std::string& programFolder) {
    return std::make_unique<TextInputFile>(findIgnoringCase(nativePath(formPath, programFolder), programFolder));
}

}  // namespace rt::posix

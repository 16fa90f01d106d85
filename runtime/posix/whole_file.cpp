#include "runtime/posix/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/posix/unique_fd.h"
#include "runtime/runtime_error.h"

namespace rt::posix {

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path, std::size_t limit) {
    // Not blocking: opening a named pipe with no writer would wait for ever.
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        throw RuntimeError(error::pathAccess, RuntimeMessage::cannotReadBecause, {path, std::strerror(errno)});
    }
    struct stat facts {};
    if (::fstat(file.get(), &facts) != 0)
        throw RuntimeError(error::pathAccess, RuntimeMessage::cannotReadBecause, {path, std::strerror(errno)});
    if (!S_ISREG(facts.st_mode)) throw RuntimeError(error::pathAccess, RuntimeMessage::notAFile, {path});
    if (static_cast<std::uint64_t>(facts.st_size) > limit)
        throw RuntimeError(error::pathAccess, RuntimeMessage::fileLargerThan, {path, std::to_string(limit)});

    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(facts.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0)
            throw RuntimeError(error::pathAccess, RuntimeMessage::cannotReadBecause, {path, std::strerror(errno)});
        if (got == 0) throw RuntimeError(error::pathAccess, RuntimeMessage::fileEndedWhileRead, {path});
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

}  // namespace rt::posix

#include "kit/writing/file_in_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "runtime/posix/unique_fd.h"

namespace kit {

namespace fs = std::filesystem;

bool putFileInPlace(std::span<const std::uint8_t> bytes, const std::string& target, mode_t mode, std::string& why) {
    const fs::path folder = fs::path(target).parent_path();
    const std::string staged = (folder / (std::string(kitWorkPrefix) + "part-" + std::to_string(::getpid()) + "-" +
                                          fs::path(target).filename().string()))
                                   .string();
    bool named = false;
    rt::posix::UniqueFd out(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (out.get() < 0) {
        out = rt::posix::UniqueFd(::open(staged.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        named = true;
    }
    const auto failed = [&] {
        why = std::strerror(errno);
        if (named) ::unlink(staged.c_str());
        return false;
    };
    if (out.get() < 0) return failed();
    if (::write(out.get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fchmod(out.get(), mode) != 0 || ::fsync(out.get()) != 0)
        return failed();
    if (!named) {
        const std::string self = "/proc/self/fd/" + std::to_string(out.get());
        ::unlink(staged.c_str());  // one a run killed at this very point left behind
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, staged.c_str(), AT_SYMLINK_FOLLOW) != 0) return failed();
        named = true;
    }
    if (::rename(staged.c_str(), target.c_str()) != 0) return failed();
    return true;
}

bool putCopyInPlace(const std::string& from, const std::string& target, mode_t mode, std::string& why) {
    std::ifstream in(from, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (!in.eof() && in.fail()) {
        why = std::strerror(errno ? errno : EIO);
        return false;
    }
    return putFileInPlace(bytes, target, mode, why);
}

}  // namespace kit

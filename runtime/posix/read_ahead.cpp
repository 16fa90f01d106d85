#include "runtime/posix/read_ahead.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "runtime/posix/unique_fd.h"

namespace rt::posix {

bool adviseReadingSoon(const std::string& path, std::size_t bytes) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    // Without waiting, in case the name has been made a named pipe since.
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) return false;
    return ::posix_fadvise(file.get(), 0, static_cast<off_t>(bytes), POSIX_FADV_WILLNEED) == 0;
}

}  // namespace rt::posix

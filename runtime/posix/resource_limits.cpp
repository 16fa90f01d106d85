#include "runtime/posix/resource_limits.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace rt::posix {

namespace {

std::optional<rlim_t> limitOf(int resource) {
    struct rlimit limit {};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    return limit.rlim_cur;
}

std::string addressSpaceShortage() {
    const std::optional<rlim_t> bytes = limitOf(RLIMIT_AS);
    if (!bytes) return "out of memory";
    // `ulimit -v` counts kibibytes; the value is given as the command takes it, to be raised from.
    return "out of memory: the program's address space is limited to " + std::to_string(*bytes >> 20) +
           " MiB (ulimit -v " + std::to_string(*bytes >> 10) + ")";
}

// A new thread's stack is the size a thread gets by default; whether the address space has room for one now.
bool roomForAThreadsStack() {
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) return true;
    std::size_t size = 0;
    const bool known = ::pthread_attr_getstacksize(&attributes, &size) == 0 && size > 0;
    ::pthread_attr_destroy(&attributes);
    if (!known) return true;
    void* reserved = ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED) return errno != ENOMEM;
    ::munmap(reserved, size);
    return true;
}

}  // namespace

std::optional<std::string> shortageOf(int error) {
    if (error == ENOMEM) return addressSpaceShortage();
    if (error == EMFILE) {
        const std::optional<rlim_t> files = limitOf(RLIMIT_NOFILE);
        if (!files) return "too many open files";
        const std::string count = std::to_string(*files);
        return "too many open files: the limit is " + count + " (ulimit -n " + count + ")";
    }
    if (error == ENFILE) return "the system has too many open files";
    return std::nullopt;
}

std::optional<std::string> threadShortage(int error) {
    if (error == EAGAIN && !roomForAThreadsStack()) return addressSpaceShortage();
    return shortageOf(error);
}

std::optional<std::string> descriptorShortage(int wanted) {
    // Each is a copy of standard input, which the program keeps open (on /dev/null where it started closed), all
    // closed again at once.
    std::vector<int> opened;
    bool short_ = false;
    while (static_cast<int>(opened.size()) < wanted) {
        const int copy = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
        if (copy < 0) {
            short_ = errno == EMFILE;
            break;
        }
        opened.push_back(copy);
    }
    for (int copy : opened) ::close(copy);
    return short_ ? shortageOf(EMFILE) : std::nullopt;
}

std::string reasonOf(int error) {
    if (std::optional<std::string> shortage = shortageOf(error)) return *shortage;
    return std::strerror(error);
}

}  // namespace rt::posix

#include "kit/process/stop_signals.h"

#include <sys/signalfd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/messages/kit_messages.h"

namespace kit {

namespace {

sigset_t stopSignals() {
    sigset_t set;
    ::sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaddset(&set, signal);
    return set;
}

}  // namespace

StopSignals::StopSignals(rt::Language language) {
    const sigset_t set = stopSignals();
    if (const int failed = ::pthread_sigmask(SIG_BLOCK, &set, &previous_)) {
        throw std::runtime_error(
            kitText(language, KitMessage::cannotHoldBackSignals, std::vector<std::string>{std::strerror(failed)}));
    }
    fd_ = rt::posix::UniqueFd(::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK));
    if (fd_.get() < 0) {
        const int failed = errno;
        ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
        throw std::runtime_error(
            kitText(language, KitMessage::cannotWatchForSignals, std::vector<std::string>{std::strerror(failed)}));
    }
}

StopSignals::~StopSignals() {
    fd_.reset();
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

int StopSignals::received() const {
    sigset_t pending;
    if (::sigpending(&pending) != 0) return 0;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        if (::sigismember(&pending, signal) == 1) return signal;
    }
    return 0;
}

}  // namespace kit

#include "runtime/posix/quit_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <system_error>

namespace rt::posix {

namespace {

bool ignoredAtStart(int signal) {
    struct sigaction current {};
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

QuitSignals::QuitSignals() {
    sigemptyset(&watched_);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        if (ignoredAtStart(signal)) continue;
        sigaddset(&watched_, signal);
        wakeSignal_ = signal;
    }
    ::pthread_sigmask(SIG_BLOCK, &watched_, &previousMask_);
    // With all three ignored there is nothing to wait for, and no watcher.
    if (wakeSignal_ == 0) return;
    try {
        watcher_ = std::thread([this] { watch(); });
    } catch (const std::system_error&) {
        // No thread to spare: the program runs on without the orderly end, and the signals keep their usual
        // effect rather than waiting, blocked, for a watcher that never comes.
        ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
    }
}

QuitSignals::~QuitSignals() {
    if (watcher_.joinable()) {
        stopping_ = true;
        // The watcher sleeps in sigwait; one of its own signals, sent to it alone, wakes it to leave.
        ::pthread_kill(watcher_.native_handle(), wakeSignal_);
        watcher_.join();
    }
    ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

void QuitSignals::setHandler(std::function<void()> onQuit) {
    std::lock_guard lock(mutex_);
    onQuit_ = std::move(onQuit);
    if (onQuit_ && pending_) {
        pending_ = false;
        onQuit_();
    }
}

void QuitSignals::watch() {
    while (!stopping_) {
        int signal = 0;
        if (::sigwait(&watched_, &signal) != 0 || stopping_) continue;
        // The first signal asks for an orderly end. A second one means that did not come, perhaps
        // because the main thread waits on a dead network share: the process ends at once.
        if (++received_ > 1) ::_exit(128 + signal);
        std::lock_guard lock(mutex_);
        if (onQuit_) {
            onQuit_();
        } else {
            pending_ = true;
        }
    }
}

}  // namespace rt::posix

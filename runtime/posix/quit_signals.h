#pragma once

#include <signal.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace rt::posix {

// Turns SIGTERM, SIGINT and SIGHUP into a request to end the program in order, whichever thread
// they are sent to. A signal handler runs on any thread that does not block the signal, and one
// that lands on a worker or a library's thread would never wake the main thread's wait for events,
// so the program could sit on its menu after being told to end. Instead the signals are blocked
// in every thread, which inherit the mask of the thread that makes them, and one thread of ours
// waits for them and passes each on to `onQuit`.
//
// A second signal ends the process at once, for when the orderly end cannot come.
//
// Construct it first, before any other thread exists. A signal ignored by whoever started the
// program (nohup, a shell's background job) stays ignored.
class QuitSignals {
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Called on the watching thread for each signal; one that came before it was set is passed on
    // when it is. Set an empty function before whatever `onQuit` uses goes away.
    void setHandler(std::function<void()> onQuit);

private:
    void watch();

    sigset_t watched_{};
    int wakeSignal_ = 0;  // one of the watched signals, or 0 when none is
    sigset_t previousMask_{};
    std::mutex mutex_;
    std::function<void()> onQuit_;
    bool pending_ = false;
    int received_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread watcher_;
};

}  // namespace rt::posix

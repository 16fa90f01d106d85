#include "runtime/sdl/quit_signals.h"

#include <csignal>

namespace rt::sdl {
namespace {

// Only async-signal-safe calls here: raising SIGTERM hands the hang-up to SDL's handler, which asks for a quit
// event the next time events are read. The hang-up itself interrupts the main thread's wait for events.
void onHangUp(int) { std::raise(SIGTERM); }

}  // namespace

void treatHangUpLikeTerminate() {
    struct sigaction current {};
    if (::sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
    struct sigaction hangUp {};
    hangUp.sa_handler = &onHangUp;
    sigemptyset(&hangUp.sa_mask);
    hangUp.sa_flags = SA_RESTART;
    ::sigaction(SIGHUP, &hangUp, nullptr);
}

}  // namespace rt::sdl

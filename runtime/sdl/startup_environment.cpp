#include "runtime/sdl/startup_environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace rt::sdl {

namespace {

// Where D-Bus's library looks for the session bus when no address is given, before it starts a helper to find one:
// a socket of the user's own (not a link to one) in the runtime folder.
bool sessionBusCanBeFound() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return true;
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    struct stat socket {};
    return runtimeFolder && *runtimeFolder && ::lstat((std::string(runtimeFolder) + "/bus").c_str(), &socket) == 0 &&
           S_ISSOCK(socket.st_mode) && socket.st_uid == ::getuid();
}

}  // namespace

StartupEnvironment::StartupEnvironment() {
    // SDL opens an input method for text entry, and Xlib's own reads the locale's whole table of compose sequences
    // for it first: on a UTF-8 locale that is a third of the time to the intro's window. The menu takes keys, never
    // text, so the table it reads is empty.
    set("XCOMPOSEFILE", "/dev/null");
    // SDL asks the session bus to keep the screen awake. Where there is none to find, D-Bus's library runs
    // dbus-launch to look for one, which may start a bus daemon that outlives the menu; the answer is no bus either
    // way, and is had at once.
    if (!sessionBusCanBeFound()) set("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

StartupEnvironment::~StartupEnvironment() {
    while (count_ > 0) {
        const Saved& saved = saved_[--count_];
        if (saved.wasSet)
            ::setenv(saved.name, saved.value.c_str(), 1);
        else
            ::unsetenv(saved.name);
    }
}

void StartupEnvironment::set(const char* name, const char* value) {
    Saved& saved = saved_.at(count_++);
    saved.name = name;
    if (const char* before = std::getenv(name)) {
        saved.wasSet = true;
        saved.value = before;
    }
    ::setenv(name, value, 1);
}

}  // namespace rt::sdl

#include "runtime/sdl/startup_environment.h"

#include <sys/stat.h>

#include <cstdlib>

namespace rt::sdl {

namespace {

// Where D-Bus's library looks for the session bus when no address is given, before it starts a helper to find one.
bool sessionBusCanBeFound() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return true;
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    struct stat socket {};
    return runtimeFolder && *runtimeFolder && ::stat((std::string(runtimeFolder) + "/bus").c_str(), &socket) == 0 &&
           S_ISSOCK(socket.st_mode);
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
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->value)
            ::setenv(it->name.c_str(), it->value->c_str(), 1);
        else
            ::unsetenv(it->name.c_str());
    }
}

void StartupEnvironment::set(const char* name, const char* value) {
    const char* before = std::getenv(name);
    saved_.push_back({name, before ? std::optional<std::string>(before) : std::nullopt});
    ::setenv(name, value, 1);
}

}  // namespace rt::sdl

#include "runtime/sdl/x11_resources.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "runtime/sdl/desktop_scale.h"

namespace rt::sdl {

std::optional<double> xftDpiOfDisplay(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    // Xlib reads the root window's RESOURCE_MANAGER property when it connects.
    const char* resources = XResourceManagerString(info.info.x11.display);
    return resources ? xftDpiOf(resources) : std::nullopt;
}

}  // namespace rt::sdl

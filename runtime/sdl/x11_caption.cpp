#include "runtime/sdl/x11_caption.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "runtime/sdl/icccm_text.h"

namespace rt::sdl {

namespace {

void setProperty(Display* display, Window window, const char* name, Atom type, const std::string& bytes) {
    XChangeProperty(display, window, XInternAtom(display, name, False), type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
}

}  // namespace

void setX11Caption(SDL_Window* window, const std::string& caption) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const Window xWindow = info.info.x11.window;
    setProperty(display, xWindow, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), captionText(caption));
    const IcccmText name = icccmTextOf(caption);
    setProperty(display, xWindow, "WM_NAME",
                name.type == IcccmText::Type::string ? XA_STRING : XInternAtom(display, "COMPOUND_TEXT", False),
                name.bytes);
    XFlush(display);
}

}  // namespace rt::sdl

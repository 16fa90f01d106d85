#include "runtime/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "runtime/pictures/picture_colour.h"
#include "runtime/posix/resource_limits.h"
#include "runtime/sdl/desktop_scale.h"
#include "runtime/sdl/picture_decoder.h"
#include "runtime/sdl/sdl_audio.h"
#include "runtime/sdl/startup_environment.h"
#include "runtime/sdl/surface.h"
#include "runtime/sdl/x11_caption.h"
#include "runtime/sdl/x11_presenter.h"
#include "runtime/sdl/x11_resources.h"

namespace rt::sdl {

namespace {

MouseButton buttonOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return MouseButton::left;
        case SDL_BUTTON_MIDDLE:
            return MouseButton::middle;
        case SDL_BUTTON_RIGHT:
            return MouseButton::right;
        default:
            return MouseButton::other;
    }
}

Key keyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_RETURN:
            return Key::enter;
        case SDLK_KP_ENTER:
            return Key::keypadEnter;
        case SDLK_SPACE:
            return Key::space;
        case SDLK_ESCAPE:
            return Key::escape;
        default:
            return Key::other;
    }
}

// When the pointer leaves a window, SDL reports one last movement with the position pulled back
// onto the window's edge, and the leaving right after it. No pointer was ever there: a quick flick
// out of the window would otherwise seem to cross whatever lies along the edge.
bool leavesWindow(Uint32 windowID) {
    SDL_Event next;
    return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
           next.type == SDL_WINDOWEVENT && next.window.event == SDL_WINDOWEVENT_LEAVE &&
           next.window.windowID == windowID;
}

// When a window loses the keyboard, SDL lets go of every key still held down, reporting releases
// that no finger made, just before it reports the loss. A key is released in the active window
// only if the window still has the keyboard once those reports have been gathered.
bool releasedInActiveWindow(Uint32 windowID) {
    SDL_Window* focus = SDL_GetKeyboardFocus();
    return focus && SDL_GetWindowID(focus) == windowID;
}

// SDL falls back to drawing into memory when it cannot reach a window system, and the program
// would then play and wait unseen for ever: only these may carry the program's windows.
bool isWindowSystem(const char* driver) {
    const std::string_view name = driver ? driver : "";
    return name == "x11" || name == "wayland";
}

// Says before any window is shown when the screen cannot show our pictures: a hidden probe
// window has the visual every window of ours will have. Returns the scale the desktop asks
// programs to draw at, which is one for the whole X11 desktop.
double requireUsableScreen() {
    std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> probe(
        SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS), SDL_DestroyWindow);
    if (!probe) throw std::runtime_error(std::string("cannot create a window: ") + SDL_GetError());
    if (std::optional<std::string> why = X11Presenter::unsupportedScreen(probe.get())) throw std::runtime_error(*why);
    return desktopScale(xftDpiOfDisplay(probe.get()), std::getenv("GDK_SCALE"), std::getenv("GDK_DPI_SCALE"));
}

}  // namespace

SdlBackend::SdlBackend() {
    // The window surface must stay in software: an accelerated one would bring up OpenGL, which
    // costs a fifth of a second and most of the memory the program would otherwise use.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // The first click on a window that is not yet active is a click like any other.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The platform turns ending signals into quit requests itself, from one thread of its own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    const bool started = [] {
        StartupEnvironment environment;
        return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }();
    if (!started) {
        // SDL says only that no window system could be reached, and its last try (Wayland's) has overwritten the
        // error of the one before. X11's start opens two connections to the X server, and one to the session bus
        // where there is one: a process that cannot open as many is held back by its descriptor limit.
        if (std::optional<std::string> shortage = posix::descriptorShortage(3))
            throw std::runtime_error("cannot open the display: " + *shortage + " (" + SDL_GetError() + ")");
        throw std::runtime_error(std::string("cannot open the display: ") + SDL_GetError() +
                                 " (the menu needs an X11 or Wayland desktop; is DISPLAY set?)");
    }
    if (!isWindowSystem(SDL_GetCurrentVideoDriver())) {
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none";
        SDL_Quit();
        throw std::runtime_error("cannot open the display: SDL's \"" + driver +
                                 "\" video driver is no window system (the menu needs an X11 or Wayland desktop)");
    }
    try {
        scale_ = requireUsableScreen();
    } catch (...) {
        SDL_Quit();
        throw;
    }
    wakeEventType_ = SDL_RegisterEvents(1);
}

SdlBackend::~SdlBackend() {
    for (auto& [handle, window] : windows_) SDL_DestroyWindow(window);
    SDL_Quit();
}

SDL_Window* SdlBackend::windowOf(WindowHandle handle) const {
    auto found = windows_.find(handle);
    return found == windows_.end() ? nullptr : found->second;
}

WindowHandle SdlBackend::createWindow(PixelSize size, const std::string& title) {
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                          size.height, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (!window) throw std::runtime_error(std::string("cannot create a window: ") + SDL_GetError());
    setX11Caption(window, title);
    const WindowHandle handle = SDL_GetWindowID(window);
    windows_[handle] = window;
    return handle;
}

void SdlBackend::destroyWindow(WindowHandle handle) {
    presenters_.erase(handle);
    if (SDL_Window* window = windowOf(handle)) SDL_DestroyWindow(window);
    windows_.erase(handle);
}

void SdlBackend::setIcon(WindowHandle handle, const Image& icon) {
    // SDL copies the pixels into the window system's icon before it returns.
    std::vector<std::uint32_t> pixels = straightAlphaPixels(icon);
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), icon.width, icon.height, 32, icon.width * 4,
                                                          SDL_PIXELFORMAT_ARGB8888));
    if (surface) SDL_SetWindowIcon(windowOf(handle), surface.get());
}

void SdlBackend::setTitle(WindowHandle handle, const std::string& title) {
    SDL_Window* window = windowOf(handle);
    if (!window) return;
    // SDL keeps the title as its own record, and sets it where the window system is not X11.
    SDL_SetWindowTitle(window, title.c_str());
    setX11Caption(window, title);
}

void SdlBackend::moveWindow(WindowHandle handle, PixelPoint topLeft) {
    // Positions are on the main screen, which on a desktop of several screens need not begin at
    // the desktop's own origin.
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(0, &screen) != 0) screen = {};
    SDL_SetWindowPosition(windowOf(handle), screen.x + topLeft.x, screen.y + topLeft.y);
}

void SdlBackend::resizeWindow(WindowHandle handle, PixelSize size) {
    if (SDL_Window* window = windowOf(handle)) SDL_SetWindowSize(window, size.width, size.height);
}

void SdlBackend::setVisible(WindowHandle handle, bool visible) {
    SDL_Window* window = windowOf(handle);
    if (visible) {
        // Whatever was pressed or released before the window was on the screen was meant for
        // what the reader saw then, not for this window: a click on the intro never acts on the
        // menu that takes its place. What is queued now is dropped before the window is asked
        // for, so nothing the reader does once it is there can be lost.
        // A window already on the screen is only brought to the front, and keeps what is queued for it.
        if ((SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) == 0) {
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP);
            SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
        }
        SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
    } else {
        SDL_HideWindow(window);
    }
}

void SdlBackend::bringToFront(WindowHandle handle) {
    SDL_Window* window = windowOf(handle);
    if (!window) return;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window);
    // On X11 this asks the window manager to activate the window, as a taskbar does.
    SDL_RaiseWindow(window);
}

void SdlBackend::present(WindowHandle handle, const Image& contents, std::span<const PixelRect> dirty) {
    SDL_Window* window = windowOf(handle);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) {
        // A visual SDL has no surface for, such as 30 bits a pixel: drawn through Xlib instead.
        auto& presenter = presenters_[handle];
        if (!presenter) presenter = X11Presenter::forWindow(window);
        if (presenter) presenter->present(contents, dirty);
        return;
    }
    std::vector<SDL_Rect> rects;
    rects.reserve(dirty.size());
    for (const PixelRect& area : dirty) {
        const PixelRect rect =
            area.intersect({0, 0, std::min(surface->w, contents.width), std::min(surface->h, contents.height)});
        if (rect.empty()) continue;
        const void* from = contents.row(rect.y) + rect.x;
        void* to = static_cast<std::uint8_t*>(surface->pixels) + rect.y * surface->pitch + rect.x * 4;
        if (surface->format->format == SDL_PIXELFORMAT_RGB888) {
            for (int row = 0; row < rect.height; ++row) {
                std::copy_n(static_cast<const std::uint32_t*>(from) + static_cast<std::size_t>(row) * contents.width,
                            rect.width,
                            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(to) + row * surface->pitch));
            }
        } else {
            SDL_ConvertPixels(rect.width, rect.height, SDL_PIXELFORMAT_RGB888, from, contents.width * 4,
                              surface->format->format,
                              static_cast<std::uint8_t*>(surface->pixels) + rect.y * surface->pitch +
                                  rect.x * surface->format->BytesPerPixel,
                              surface->pitch);
        }
        rects.push_back({rect.x, rect.y, rect.width, rect.height});
    }
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
}

WindowEvent SdlBackend::waitEvent() {
    using Kind = WindowEvent::Kind;
    SDL_Event event;
    for (;;) {
        if (SDL_WaitEvent(&event) == 0) return {.kind = Kind::quit};
        // The one place where SDL's events become the runtime's.
        switch (event.type) {
            case SDL_MOUSEMOTION:
                if (leavesWindow(event.motion.windowID)) break;
                return {.kind = Kind::mouseMove,
                        .window = event.motion.windowID,
                        .position = {event.motion.x, event.motion.y}};
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                return {.kind = event.type == SDL_MOUSEBUTTONDOWN ? Kind::mouseDown : Kind::mouseUp,
                        .window = event.button.windowID,
                        .position = {event.button.x, event.button.y},
                        .button = buttonOf(event.button.button),
                        .clicks = event.button.clicks};
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // A key held down repeats its press; only the first is the reader pressing it.
                if (event.key.repeat != 0 || !releasedInActiveWindow(event.key.windowID)) break;
                return {.kind = event.type == SDL_KEYDOWN ? Kind::keyDown : Kind::keyUp,
                        .window = event.key.windowID,
                        .key = keyOf(event.key.keysym.sym),
                        .keyCode = static_cast<int>(event.key.keysym.scancode)};
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN) {
                    return {.kind = Kind::exposed, .window = event.window.windowID};
                }
                if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                    return {.kind = Kind::closeRequested, .window = event.window.windowID};
                if (event.window.event == SDL_WINDOWEVENT_LEAVE)
                    return {.kind = Kind::pointerLeft, .window = event.window.windowID};
                break;
            case SDL_QUIT:
                return {.kind = Kind::quit};
            default:
                if (event.type == wakeEventType_) return {.kind = Kind::wake};
                break;
        }
    }
}

void SdlBackend::requestQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

void SdlBackend::wake() {
    SDL_Event event{};
    event.type = wakeEventType_;
    SDL_PushEvent(&event);
}

PixelSize SdlBackend::screenSize() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return {0, 0};
    return {mode.w, mode.h};
}

PixelRect SdlBackend::workArea(WindowHandle handle) {
    // SDL reads the window manager's work area (_NET_WORKAREA on X11) and, without one, gives the
    // display's whole bounds. The area is told in the main screen's coordinates, as windows are placed.
    SDL_Window* window = windowOf(handle);
    const int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
    SDL_Rect usable{}, screen{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return {};
    if (SDL_GetDisplayBounds(0, &screen) != 0) screen = {};
    return {usable.x - screen.x, usable.y - screen.y, usable.w, usable.h};
}

Picture SdlBackend::decodePicture(std::span<const std::uint8_t> bytes) { return sdl::decodePicture(bytes); }

std::unique_ptr<AudioOutput> SdlBackend::openAudio(int sampleRate, int channels) {
    return SdlAudio::open(sampleRate, channels);
}

}  // namespace rt::sdl

#include "runtime/sdl/x11_presenter.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace rt::sdl {

namespace {

struct WindowOnX11 {
    Display* display = nullptr;
    Window window = 0;
    XWindowAttributes attributes{};
};

std::optional<WindowOnX11> windowOnX11(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    WindowOnX11 found{info.info.x11.display, info.info.x11.window, {}};
    if (!XGetWindowAttributes(found.display, found.window, &found.attributes)) return std::nullopt;
    return found;
}

bool isTrueColour(const Visual* visual) {
    return visual && (visual->c_class == TrueColor || visual->c_class == DirectColor) && visual->red_mask &&
           visual->green_mask && visual->blue_mask;
}

// One 8-bit channel of ours scaled into the bits of `mask`.
unsigned long toMask(std::uint32_t channel, unsigned long mask) {
    const int shift = std::countr_zero(mask);
    const unsigned long maximum = mask >> shift;
    return ((channel * maximum + 127) / 255) << shift;
}

// Every value of one channel in the visual's bits, worked out once per window rather than for each pixel of
// each frame the player draws.
std::array<unsigned long, 256> channelTable(unsigned long mask) {
    std::array<unsigned long, 256> table{};
    for (std::uint32_t value = 0; value < table.size(); ++value) table[value] = toMask(value, mask);
    return table;
}

}  // namespace

struct X11Presenter::Target {
    Display* display;
    Window window;
    Visual* visual;
    int depth;
    GC gc;
    std::array<unsigned long, 256> red, green, blue;
};

std::optional<std::string> X11Presenter::unsupportedScreen(SDL_Window* window) {
    const std::optional<WindowOnX11> found = windowOnX11(window);
    if (!found || isTrueColour(found->attributes.visual)) return std::nullopt;
    return "the screen's colour depth of " + std::to_string(found->attributes.depth) +
           " bits with a colour map is not supported: the menu needs a true-colour screen of 15, 16, 24 or 30 bits";
}

std::unique_ptr<X11Presenter> X11Presenter::forWindow(SDL_Window* window) {
    const std::optional<WindowOnX11> found = windowOnX11(window);
    if (!found || !isTrueColour(found->attributes.visual)) return nullptr;
    GC gc = XCreateGC(found->display, found->window, 0, nullptr);
    if (!gc) return nullptr;
    return std::unique_ptr<X11Presenter>(new X11Presenter(std::make_unique<Target>(
        Target{found->display, found->window, found->attributes.visual, found->attributes.depth, gc,
               channelTable(found->attributes.visual->red_mask), channelTable(found->attributes.visual->green_mask),
               channelTable(found->attributes.visual->blue_mask)})));
}

X11Presenter::X11Presenter(std::unique_ptr<Target> target) : target_(std::move(target)) {}

X11Presenter::~X11Presenter() { XFreeGC(target_->display, target_->gc); }

void X11Presenter::present(const Image& contents, std::span<const PixelRect> dirty) {
    for (const PixelRect& area : dirty) {
        const PixelRect rect = area.intersect({0, 0, contents.width, contents.height});
        if (rect.empty()) continue;
        // Xlib frees an image's data with free(), so the pixels are allocated that way.
        const std::size_t bytes = static_cast<std::size_t>(rect.width) * rect.height * 4;
        char* data = static_cast<char*>(std::malloc(bytes));
        if (!data) continue;
        XImage* image =
            XCreateImage(target_->display, target_->visual, static_cast<unsigned>(target_->depth), ZPixmap, 0, data,
                         static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height), 32, 0);
        if (!image) {
            std::free(data);
            continue;
        }
        for (int y = 0; y < rect.height; ++y) {
            const std::uint32_t* row = contents.row(rect.y + y) + rect.x;
            for (int x = 0; x < rect.width; ++x) {
                const std::uint32_t pixel = row[x];
                XPutPixel(
                    image, x, y,
                    target_->red[pixel >> 16 & 0xFF] | target_->green[pixel >> 8 & 0xFF] | target_->blue[pixel & 0xFF]);
            }
        }
        XPutImage(target_->display, target_->window, target_->gc, image, 0, 0, rect.x, rect.y,
                  static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height));
        XDestroyImage(image);
    }
    XFlush(target_->display);
}

}  // namespace rt::sdl

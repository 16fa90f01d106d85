#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "runtime/geometry.h"
#include "runtime/pictures/image.h"

struct SDL_Window;

namespace rt::sdl {

// Puts a window's pixels on an X screen whose visual SDL's window surface does not know, such as
// a depth of 30 bits (10 per channel): through Xlib, each pixel turned into the visual's own
// channel masks. Any true-colour visual works this way; a screen with a colour map (8 bits,
// pseudo-colour) does not, and that is said before any window is shown.
class X11Presenter {
public:
    // Null when the window is not on X11 or its visual is not a true-colour one.
    static std::unique_ptr<X11Presenter> forWindow(SDL_Window* window);
    // Why the window's screen cannot show our pictures at all, or nothing when it can.
    static std::optional<std::string> unsupportedScreen(SDL_Window* window);

    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    void present(const Image& contents, std::span<const PixelRect> dirty);

private:
    struct Target;
    explicit X11Presenter(std::unique_ptr<Target> target);
    std::unique_ptr<Target> target_;
};

}  // namespace rt::sdl

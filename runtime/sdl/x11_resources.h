#pragma once

#include <optional>

struct SDL_Window;

namespace rt::sdl {

// Xft.dpi from the X resources of the display the window is on, as they were when the program
// connected to it; nothing when the window is not on X11 or the resources do not set it.
std::optional<double> xftDpiOfDisplay(SDL_Window* window);

}  // namespace rt::sdl

#pragma once

#include <SDL.h>

#include <memory>

namespace rt::sdl {

// An SDL surface owned like any other handle.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace rt::sdl

#pragma once

#include <cstdint>
#include <span>

#include "runtime/picture.h"

namespace rt::sdl {

// Decodes a BMP or JPEG held in memory with SDL_image. Raises RuntimeError when the bytes are not
// a picture. It needs no display, so the tests on the headless backend see the same pixels the
// real program shows.
Picture decodePicture(std::span<const std::uint8_t> bytes);

}  // namespace rt::sdl

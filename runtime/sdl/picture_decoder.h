#pragma once

#include <cstdint>
#include <span>

#include "runtime/pictures/picture.h"

namespace rt::sdl {

// Decodes a picture held in memory with SDL_image (a PNG with libpng, see png_picture.h; a JPEG
// saved for print with libjpeg, see print_jpeg.h), its colours and transparency by the runtime's
// rules (picture_colour.h). Raises
// RuntimeError when the bytes are not a picture. It needs no display, so the tests on the headless
// backend see the same pixels the real program shows.
Picture decodePicture(std::span<const std::uint8_t> bytes);

}  // namespace rt::sdl

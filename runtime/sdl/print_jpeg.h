#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "runtime/pictures/picture.h"

namespace rt::sdl {

// Decodes a JPEG of four components, a picture saved for print (CMYK, or YCCK as Photoshop writes
// it), with libjpeg: SDL_image hands such a picture's inks over as if they were light, and it shows
// in inverted colours. The inks go through the runtime's one rule for print colours, as the Windows
// program's do. Nothing when the bytes are not such a JPEG, which SDL_image decodes as before;
// RuntimeError when they are but do not decode.
std::optional<Picture> decodePrintJpeg(std::span<const std::uint8_t> bytes);

}  // namespace rt::sdl

#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "runtime/pictures/picture.h"

namespace rt::sdl {

// Decodes a PNG with libpng, into pixels of straight alpha (0xAARRGGBB) that the runtime's rule
// then takes (picture_colour.h). SDL_image hands over some PNGs' transparency as a colour key and a
// grey one with a transparent level in a pixel format of its own making; libpng, told to expand
// every colour type the same way, leaves no such case. Its samples are the ones SDL_image read
// before: 16-bit samples cut to their high byte, no gamma applied. Raises RuntimeError when the
// bytes do not decode.
std::shared_ptr<Image> decodePng(std::span<const std::uint8_t> bytes);

}  // namespace rt::sdl

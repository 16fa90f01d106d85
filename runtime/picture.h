#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "runtime/image.h"

namespace rt {

// A picture is decoded once and shared: assigning it to a picture area copies a pointer, and two
// areas showing "the same picture" can tell so by comparing pointers.
using Picture = std::shared_ptr<const Image>;

// Decodes a BMP or JPEG held in memory. Raises RuntimeError when the bytes are not a picture.
Picture decodePicture(std::span<const std::uint8_t> bytes);

}  // namespace rt

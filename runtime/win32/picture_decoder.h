#pragma once

#include <cstdint>
#include <span>

#include "runtime/pictures/picture.h"

namespace rt::win32 {

// Decodes a BMP or JPEG held in memory with the Windows Imaging Component, the system's own
// codecs, so the program carries no picture library. COM must be initialised on the calling
// thread. Raises RuntimeError (invalid picture) when the bytes are not a picture WIC can read.
Picture decodePicture(std::span<const std::uint8_t> bytes);

}  // namespace rt::win32

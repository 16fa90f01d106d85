#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/geometry.h"
#include "runtime/pictures/image.h"

namespace rt::mediafoundation {

// The uncompressed picture layouts the source reader is asked for, in the usual byte orders: RGB32 as B, G, R and
// an unused byte; NV12 a luma plane and one of interleaved U and V at half size both ways; I420 and YV12 a luma
// plane and two chroma planes at half size (U before V, and V before U), each chroma row half the luma row;
// YUY2 packed Y0 U Y1 V.
enum class PixelLayout { rgb32, nv12, i420, yv12, yuy2 };
enum class YuvMatrix { bt601, bt709 };

struct PictureFormat {
    PixelLayout layout = PixelLayout::nv12;
    // The buffer's rows and columns, which may include padding beyond the picture.
    int codedWidth = 0;
    int codedHeight = 0;
    // The part that is picture; it lies inside the coded size.
    rt::PixelRect visible;
    // Full range puts black and white at 0 and 255 (JPEG); limited range at 16 and 235 (video).
    bool fullRange = false;
    YuvMatrix matrix = YuvMatrix::bt601;
};

// The fewest bytes a row of the first plane can take.
std::ptrdiff_t minimumPitch(PixelLayout layout, int width);
// How many bytes a buffer with rows `pitch` apart holds.
std::size_t bytesNeeded(PixelLayout layout, std::ptrdiff_t pitch, int codedHeight);
// The row pitch of a buffer of `length` bytes that states none: the largest that fits, which is the minimum for a
// buffer without padding, and 0 when even that does not fit.
std::ptrdiff_t inferredPitch(PixelLayout layout, int codedWidth, int codedHeight, std::size_t length);

// Converts the visible part of a picture whose first row starts at `top`, the next `pitch` bytes further on
// (negative: rows go up in memory, as in a bottom-up RGB buffer), into `out`, resized to the visible size. The
// planes after the first follow the first plane's coded rows. The caller has checked that the buffer is large
// enough.
void convertPicture(const std::uint8_t* top, std::ptrdiff_t pitch, const PictureFormat& format, rt::Image& out);

}  // namespace rt::mediafoundation

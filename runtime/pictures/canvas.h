#pragma once

#include <cstdint>

#include "runtime/geometry.h"
#include "runtime/pictures/image.h"

namespace rt {

// Drawing into a window's composed contents. Every operation is clipped to `clip` and to the
// destination, so callers can hand over rectangles that overhang the window.
void fillRect(Image& destination, const PixelRect& rect, std::uint32_t colour, const PixelRect& clip);
// The one-pixel border just inside `rect`.
void outlineRect(Image& destination, const PixelRect& rect, std::uint32_t colour, const PixelRect& clip);
// Fills `rect` except where it overlaps `hole`: the margin around a picture that is drawn over the rest, so that no
// pixel is written twice.
void fillAround(Image& destination, const PixelRect& rect, const PixelRect& hole, std::uint32_t colour,
                const PixelRect& clip);
// An opaque picture is copied; a transparent one is laid over what `destination` already holds there.
void drawImage(Image& destination, const Image& source, PixelPoint topLeft, const PixelRect& clip);

}  // namespace rt

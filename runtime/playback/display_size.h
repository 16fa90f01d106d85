#pragma once

#include "runtime/geometry.h"

namespace rt::playback {

// Where the pictures are shown: `scale` device pixels for each of the video's own pixels (the desktop's scale, 1 on
// an unscaled one), in an area of `size` device pixels (no limit when empty).
struct ShowingArea {
    ShowingArea(rt::PixelSize size = {}, double scale = 1.0) : size(size), scale(scale) {}
    rt::PixelSize size;
    double scale;
};

// The size at which a decoded picture is shown: its coded size widened or narrowed by its sample aspect ratio (so
// non-square pixels look right) and times the area's scale, then scaled down keeping its shape when it does not fit
// the area. A picture is never shown larger than that. A ratio with a zero or negative part means square pixels.
rt::PixelSize displaySize(rt::PixelSize coded, int sampleAspectNum, int sampleAspectDen, ShowingArea area);

// How many times a decoder able to halve its output up to `maxHalvings` times may halve a picture of this coded size
// and still have it shown at the same size in the area: decoding at half or a quarter of the size costs a half to a
// sixteenth of the work, and the scaler then shrinks less. Zero when any halving would show the picture smaller.
int halvingsThatKeepTheShownSize(rt::PixelSize coded, int sampleAspectNum, int sampleAspectDen, ShowingArea area,
                                 int maxHalvings);

}  // namespace rt::playback

#pragma once

#include "runtime/geometry.h"

namespace rt::playback {

// The size at which a decoded picture is shown: its coded size widened or narrowed by its sample aspect ratio (so
// non-square pixels look right), then scaled down keeping its shape when it does not fit the area. A picture is
// never scaled up. A ratio with a zero or negative part means square pixels; an empty area means no limit.
rt::PixelSize displaySize(rt::PixelSize coded, int sampleAspectNum, int sampleAspectDen, rt::PixelSize area);

// How many times a decoder able to halve its output up to `maxHalvings` times may halve a picture of this coded size
// and still have it shown at the same size in the area: decoding at half or a quarter of the size costs a half to a
// sixteenth of the work, and the scaler then shrinks less. Zero when any halving would show the picture smaller.
int halvingsThatKeepTheShownSize(rt::PixelSize coded, int sampleAspectNum, int sampleAspectDen, rt::PixelSize area,
                                 int maxHalvings);

}  // namespace rt::playback

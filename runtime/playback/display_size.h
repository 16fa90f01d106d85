#pragma once

#include "runtime/geometry.h"

namespace rt::playback {

// The size at which a decoded picture is shown: its coded size widened or narrowed by its sample aspect ratio (so
// non-square pixels look right), then scaled down keeping its shape when it does not fit the area. A picture is
// never scaled up. A ratio with a zero or negative part means square pixels; an empty area means no limit.
rt::PixelSize displaySize(rt::PixelSize coded, int sampleAspectNum, int sampleAspectDen, rt::PixelSize area);

}  // namespace rt::playback

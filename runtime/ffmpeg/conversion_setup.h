#pragma once

#include "runtime/geometry.h"

namespace rt::ffmpeg {

// What a decoded frame is turned from and into: the frame's shape, pixel format and colours, and the size it is
// shown at. A converter keeps what it has made for one setup for as long as the frames keep it.
struct ConversionSetup {
    int sourceWidth = 0;
    int sourceHeight = 0;
    int sourceFormat = -1;  // an AVPixelFormat, the JPEG formats given as their plain format and fullRange
    bool fullRange = false;
    int colourSpace = -1;  // an AVColorSpace as the frame gives it
    rt::PixelSize shown;
    bool operator==(const ConversionSetup&) const = default;
};

}  // namespace rt::ffmpeg

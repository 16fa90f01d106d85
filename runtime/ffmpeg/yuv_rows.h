#pragma once

#include <cstdint>

namespace rt::ffmpeg {

// The numbers that turn one colour space's YUV samples into RGB, in floating point, so that every colour space and
// range comes out as exactly as the standards say (libyuv's own conversions round some of them, such as BT.709's
// blue, by several levels).
struct YuvMatrix {
    float lumaOffset;  // 16 at limited range, 0 at full
    float lumaScale;   // 255/219 at limited range, 1 at full
    float redFromV;    // the chroma factors include the chroma range: 255/224 at limited range
    float greenFromU;  // negative
    float greenFromV;  // negative
    float blueFromU;
};

// The matrix for an AVColorSpace and range, or false when the colour space is not one of the YUV ones known here.
// Untagged video is taken as BT.709 from 720 lines up and as BT.601 below, as nearly all such video is.
bool yuvMatrixFor(int colourSpace, bool fullRange, int height, YuvMatrix& into);

// Writes one row of `width` pixels as 0x00RRGGBB: luma at every pixel, chroma at every `chromaStep`-th (1 or 2).
// `scratch` holds at least 3 × (width + 1) floats.
void writeRgbRow(const std::uint8_t* luma, const std::uint8_t* blue, const std::uint8_t* red, int chromaStep, int width,
                 const YuvMatrix& matrix, float* scratch, std::uint32_t* out);

}  // namespace rt::ffmpeg

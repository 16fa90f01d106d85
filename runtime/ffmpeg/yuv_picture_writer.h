#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/ffmpeg/conversion_setup.h"
#include "runtime/ffmpeg/ffmpeg_handles.h"
#include "runtime/ffmpeg/yuv_rows.h"

namespace rt::ffmpeg {

// Writes the frames decoders hand out most, planar YUV of 8 bits a sample (4:2:0, 4:2:2, 4:4:4), as 0x00RRGGBB
// pictures at their shown size, in one pass into the picture: the planes are first scaled to the shown size with
// libyuv's vector code (a fraction of the cost of scaling RGB, and nothing to do at all when the frame is shown at its
// own size), then turned into RGB row by row (yuv_rows), each pixel's unused byte written as zero on the way. Nothing
// is written past a row's last pixel, so no scratch picture or copy is needed.
class YuvPictureWriter {
public:
    // The matrix for frames of this setup, or nothing when this writer does not take them (another pixel format or a
    // colour space it has no matrix for).
    static std::optional<YuvMatrix> matrixFor(const ConversionSetup& setup);

    // `pixels` holds setup.shown.width × setup.shown.height pixels without padding; `matrix` is matrixFor(setup).
    // False when the frame cannot be written.
    bool write(const AVFrame& frame, const ConversionSetup& setup, const YuvMatrix& matrix, std::uint32_t* pixels);

private:
    void prepare(const ConversionSetup& setup, int chromaWidth, int chromaHeight);

    ConversionSetup setup_;
    // The planes scaled to the shown size, when it differs from the frame's.
    std::vector<std::uint8_t> luma_, blue_, red_;
    int chromaStride_ = 0;
    // A row's worth of chroma terms for writeRgbRow.
    std::vector<float> rowScratch_;
};

}  // namespace rt::ffmpeg

#include "runtime/ffmpeg/yuv_picture_writer.h"

#include <libyuv/scale.h>

namespace rt::ffmpeg {
namespace {

// Samples of luma for each sample of chroma, across and down.
struct Subsampling {
    int across;
    int down;
};

std::optional<Subsampling> subsamplingOf(int format) {
    switch (format) {
        case AV_PIX_FMT_YUV420P:
            return Subsampling{2, 2};
        case AV_PIX_FMT_YUV422P:
            return Subsampling{2, 1};
        case AV_PIX_FMT_YUV444P:
            return Subsampling{1, 1};
        default:
            return std::nullopt;
    }
}

int chromaSize(int lumaSize, int factor) { return (lumaSize + factor - 1) / factor; }

// Scales the three planes to the shown size, keeping the frame's subsampling.
using PlaneScaler = int (*)(const std::uint8_t*, int, const std::uint8_t*, int, const std::uint8_t*, int, int, int,
                            std::uint8_t*, int, std::uint8_t*, int, std::uint8_t*, int, int, int, libyuv::FilterMode);

PlaneScaler scalerFor(const Subsampling& subsampling) {
    if (subsampling.down == 2) return libyuv::I420Scale;
    if (subsampling.across == 2) return libyuv::I422Scale;
    return libyuv::I444Scale;
}

}  // namespace

std::optional<YuvMatrix> YuvPictureWriter::matrixFor(const ConversionSetup& setup) {
    YuvMatrix matrix{};
    if (!subsamplingOf(setup.sourceFormat) ||
        !yuvMatrixFor(setup.colourSpace, setup.fullRange, setup.sourceHeight, matrix))
        return std::nullopt;
    return matrix;
}

void YuvPictureWriter::prepare(const ConversionSetup& setup, int chromaWidth, int chromaHeight) {
    if (setup == setup_ && !rowScratch_.empty()) return;
    setup_ = setup;
    rowScratch_.resize((static_cast<std::size_t>(setup.shown.width) + 1) * 3);
    if (setup.shown.width == setup.sourceWidth && setup.shown.height == setup.sourceHeight) {
        luma_ = {}, blue_ = {}, red_ = {};
        return;
    }
    chromaStride_ = chromaWidth;
    luma_.resize(static_cast<std::size_t>(setup.shown.width) * setup.shown.height);
    blue_.resize(static_cast<std::size_t>(chromaWidth) * chromaHeight);
    red_.resize(blue_.size());
}

bool YuvPictureWriter::write(const AVFrame& frame, const ConversionSetup& setup, const YuvMatrix& matrix,
                             std::uint32_t* pixels) {
    const std::optional<Subsampling> subsampling = subsamplingOf(setup.sourceFormat);
    if (!subsampling) return false;
    const rt::PixelSize shown = setup.shown;
    prepare(setup, chromaSize(shown.width, subsampling->across), chromaSize(shown.height, subsampling->down));

    const std::uint8_t* planes[3] = {frame.data[0], frame.data[1], frame.data[2]};
    int strides[3] = {frame.linesize[0], frame.linesize[1], frame.linesize[2]};
    if (!luma_.empty()) {
        // Bilinear: at the sizes an intro is shrunk by, two taps each way look as finer filters do, at a fraction of
        // their cost.
        if (scalerFor(*subsampling)(planes[0], strides[0], planes[1], strides[1], planes[2], strides[2], frame.width,
                                    frame.height, luma_.data(), shown.width, blue_.data(), chromaStride_, red_.data(),
                                    chromaStride_, shown.width, shown.height, libyuv::kFilterBilinear) != 0)
            return false;
        planes[0] = luma_.data(), planes[1] = blue_.data(), planes[2] = red_.data();
        strides[0] = shown.width, strides[1] = chromaStride_, strides[2] = chromaStride_;
    }
    for (int y = 0; y < shown.height; ++y) {
        const std::ptrdiff_t chromaRow = y / subsampling->down;
        writeRgbRow(planes[0] + static_cast<std::ptrdiff_t>(y) * strides[0], planes[1] + chromaRow * strides[1],
                    planes[2] + chromaRow * strides[2], subsampling->across, shown.width, matrix, rowScratch_.data(),
                    pixels + static_cast<std::ptrdiff_t>(y) * shown.width);
    }
    return true;
}

}  // namespace rt::ffmpeg

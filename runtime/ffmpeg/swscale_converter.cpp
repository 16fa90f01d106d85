#include "runtime/ffmpeg/swscale_converter.h"

#include <bit>

extern "C" {
#include <libavutil/imgutils.h>
}

#include "runtime/playback/display_size.h"

namespace rt::ffmpeg {
namespace {

// A 0x00RRGGBB word is stored B, G, R, X on a little-endian machine and X, R, G, B on a big-endian one.
constexpr AVPixelFormat imageFormat = std::endian::native == std::endian::little ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_0RGB;

// The largest picture worth converting; anything bigger is taken for a corrupt frame.
constexpr int largestSide = 16384;

// The scratch picture's rows start on this many bytes, the widest vectors the scaler uses on any machine we run on,
// and hold a whole number of scratchPixelMultiple pixels, so that the scaler's last vector of a row always lands in
// the row's own padding.
constexpr int scratchAlignment = 64;
constexpr int scratchPixelMultiple = 32;

// The JPEG formats are the plain YUV formats at full range. The scaler only honours the range when it is told
// explicitly, so they are mapped to the plain format plus a full-range flag.
AVPixelFormat withoutJpegRange(AVPixelFormat format, bool& fullRange) {
    switch (format) {
        case AV_PIX_FMT_YUVJ420P:
            fullRange = true;
            return AV_PIX_FMT_YUV420P;
        case AV_PIX_FMT_YUVJ422P:
            fullRange = true;
            return AV_PIX_FMT_YUV422P;
        case AV_PIX_FMT_YUVJ444P:
            fullRange = true;
            return AV_PIX_FMT_YUV444P;
        case AV_PIX_FMT_YUVJ440P:
            fullRange = true;
            return AV_PIX_FMT_YUV440P;
        case AV_PIX_FMT_YUVJ411P:
            fullRange = true;
            return AV_PIX_FMT_YUV411P;
        default:
            return format;
    }
}

// High-definition video without a colour space tag is nearly always BT.709, smaller video BT.601.
int scalerColourSpace(int space, int height) {
    switch (space) {
        case AVCOL_SPC_BT709:
            return SWS_CS_ITU709;
        case AVCOL_SPC_FCC:
            return SWS_CS_FCC;
        case AVCOL_SPC_SMPTE240M:
            return SWS_CS_SMPTE240M;
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL:
            return SWS_CS_BT2020;
        case AVCOL_SPC_BT470BG:
        case AVCOL_SPC_SMPTE170M:
            return SWS_CS_ITU601;
        default:
            return height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

// Shrinking high-definition video to the intro's area is half of playing's work with the bilinear filter, whose taps
// widen with the factor. From a factor of 1.5 on, the fast bilinear path (two taps, vectorised) costs a fraction of
// it, and at that size its coarser sampling does not show; smaller changes keep the finer filter.
int scalerMethod(const SwscaleConverter::Setup& setup) {
    const bool muchSmaller =
        setup.sourceWidth * 2 >= setup.shown.width * 3 || setup.sourceHeight * 2 >= setup.shown.height * 3;
    return muchSmaller ? SWS_FAST_BILINEAR : SWS_BILINEAR;
}

}  // namespace

bool SwscaleConverter::convert(const AVFrame& frame, discmenu_picture_allocator allocate, void* context) {
    if (frame.width <= 0 || frame.height <= 0 || frame.width > largestSide || frame.height > largestSide ||
        frame.format < 0)
        return false;

    Setup setup;
    setup.sourceWidth = frame.width;
    setup.sourceHeight = frame.height;
    setup.fullRange = frame.color_range == AVCOL_RANGE_JPEG;
    setup.sourceFormat = withoutJpegRange(static_cast<AVPixelFormat>(frame.format), setup.fullRange);
    setup.colourSpace = frame.colorspace;
    setup.shown = playback::displaySize({frame.width, frame.height}, frame.sample_aspect_ratio.num,
                                        frame.sample_aspect_ratio.den, area_);
    if (const std::optional<YuvMatrix> matrix = YuvPictureWriter::matrixFor(setup)) {
        std::uint32_t* pixels = allocate(context, setup.shown.width, setup.shown.height);
        return pixels && yuv_.write(frame, setup, *matrix, pixels);
    }
    if (!prepareScaler(setup)) return false;

    std::uint8_t* target[4] = {scratch_.get(), nullptr, nullptr, nullptr};
    const int targetStride[4] = {scratchStride_, 0, 0, 0};
    if (sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, target, targetStride) <= 0) return false;

    std::uint32_t* pixels = allocate(context, setup.shown.width, setup.shown.height);
    if (!pixels) return false;
    copyOut(pixels, setup.shown);
    return true;
}

bool SwscaleConverter::prepareScaler(const Setup& setup) {
    if (scaler_ && setup == setup_) return true;
    scaler_.reset(sws_getContext(setup.sourceWidth, setup.sourceHeight, static_cast<AVPixelFormat>(setup.sourceFormat),
                                 setup.shown.width, setup.shown.height, imageFormat, scalerMethod(setup), nullptr,
                                 nullptr, nullptr));
    if (!scaler_) return false;
    if (!scratch_ || !(setup.shown == setup_.shown)) {
        std::uint8_t* planes[4] = {};
        int strides[4] = {};
        if (av_image_alloc(planes, strides, FFALIGN(setup.shown.width, scratchPixelMultiple), setup.shown.height,
                           imageFormat, scratchAlignment) < 0) {
            scaler_.reset();
            return false;
        }
        scratch_.reset(planes[0]);
        scratchStride_ = strides[0];
    }
    // The target is RGB, for which the range flag and table are ignored; only the source side matters. The call fails
    // harmlessly for RGB sources, which have no range to honour.
    const int* coefficients = sws_getCoefficients(scalerColourSpace(setup.colourSpace, setup.sourceHeight));
    sws_setColorspaceDetails(scaler_.get(), coefficients, setup.fullRange ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT),
                             1, 0, 1 << 16, 1 << 16);
    setup_ = setup;
    return true;
}

void SwscaleConverter::copyOut(std::uint32_t* pixels, rt::PixelSize size) const {
    // The scaler leaves the unused byte undefined (in practice 0xFF); pictures promise it is zero.
    for (int y = 0; y < size.height; ++y) {
        const auto* from =
            reinterpret_cast<const std::uint32_t*>(scratch_.get() + static_cast<std::ptrdiff_t>(y) * scratchStride_);
        std::uint32_t* to = pixels + static_cast<std::ptrdiff_t>(y) * size.width;
        for (int x = 0; x < size.width; ++x) to[x] = from[x] & 0x00FFFFFFu;
    }
}

}  // namespace rt::ffmpeg

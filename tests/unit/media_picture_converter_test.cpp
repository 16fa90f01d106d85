// The conversion of decoded pictures into images, across the sizes and pixel formats decoders hand out. Widths that
// are not a multiple of the scaler's vector width are the ones that matter: the scaler writes whole vectors, and an
// image whose rows are exactly width × 4 bytes leaves it no room.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/image.h"
#include "runtime/media/picture_converter.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace {

using rt::media::PictureConverter;
namespace ff = rt::media::ff;

// Mid grey in every format: 128 on every RGB channel. Limited-range luma 126 is the same grey as full-range 128.
constexpr std::uint32_t grey = 0x808080;

ff::FramePtr solidGreyFrame(int width, int height, AVPixelFormat format) {
    ff::FramePtr frame = ff::makeFrame();
    frame->width = width;
    frame->height = height;
    frame->format = format;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
    const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(format);
    const bool rgb = layout->flags & AV_PIX_FMT_FLAG_RGB;
    const bool fullRange =
        rgb || format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P;
    frame->color_range = fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    for (int plane = 0; plane < 4 && frame->data[plane]; ++plane) {
        const bool chroma = !rgb && plane > 0;
        const int rows = chroma ? AV_CEIL_RSHIFT(height, layout->log2_chroma_h) : height;
        const std::uint8_t value = rgb || chroma || fullRange ? 128 : 126;
        // Whole rows including their padding: a decoder's frames are padded like this too.
        std::memset(frame->data[plane], value, static_cast<std::size_t>(frame->linesize[plane]) * rows);
    }
    return frame;
}

struct ConversionCase {
    int width;
    int height;
    AVPixelFormat format;
};

std::string caseName(const ::testing::TestParamInfo<ConversionCase>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" +
           av_get_pix_fmt_name(info.param.format);
}

class PictureConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(PictureConversion, FillsTheWholeImageAndNothingBeyondIt) {
    const ConversionCase& c = GetParam();
    ff::FramePtr frame = solidGreyFrame(c.width, c.height, c.format);
    ASSERT_TRUE(frame);
    PictureConverter converter({797, 598});
    // Twice into the same image, as the program recycles them.
    rt::Image into;
    rt::Image* image = &into;
    const auto allocate = [](void* context, int width, int height) {
        auto& into = *static_cast<rt::Image*>(context);
        if (into.width != width || into.height != height) into = rt::Image(width, height, 0xFFFFFFFFu);
        return into.pixels.data();
    };
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(converter.convert(*frame, allocate, image));
        ASSERT_EQ(image->width, c.width);
        ASSERT_EQ(image->height, c.height);
        ASSERT_EQ(image->pixels.size(), std::size_t(c.width) * c.height);
        for (std::uint32_t pixel : image->pixels) {
            bool close = (pixel >> 24) == 0;
            for (int shift : {0, 8, 16}) close = close && std::abs(int((pixel >> shift) & 0xFF) - 0x80) <= 3;
            if (!close) {
                char text[48];
                std::snprintf(text, sizeof text, "pixel %08X where %06X was expected", pixel, grey);
                FAIL() << text;
            }
        }
    }
}

std::vector<ConversionCase> conversionCases() {
    const rt::PixelSize sizes[] = {{426, 240}, {360, 240}, {2, 2}, {1, 1}, {33, 17}, {101, 75}, {64, 48}, {640, 360}};
    const AVPixelFormat formats[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P,
                                     AV_PIX_FMT_YUV444P, AV_PIX_FMT_RGB24,   AV_PIX_FMT_BGR0};
    std::vector<ConversionCase> cases;
    for (rt::PixelSize size : sizes)
        for (AVPixelFormat format : formats) cases.push_back({size.width, size.height, format});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SizesAndFormats, PictureConversion, ::testing::ValuesIn(conversionCases()), caseName);

}  // namespace

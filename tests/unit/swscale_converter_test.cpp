// The conversion of decoded pictures into images, across the sizes and pixel formats decoders hand out, kept and
// shrunk. Widths that are not a multiple of the scalers' vector width are the ones that matter: a scaler that writes
// whole vectors finds no room in an image whose rows are exactly width × 4 bytes.
#include "runtime/ffmpeg/swscale_converter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/pictures/image.h"
#include "runtime/playback/display_size.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace {

using rt::ffmpeg::SwscaleConverter;
namespace ff = rt::ffmpeg::ff;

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

constexpr rt::PixelSize area{797, 598};

// Into an image of exactly the size asked for, filled with white beforehand so that what was not written shows.
std::uint32_t* allocateImage(void* context, int width, int height) {
    auto& into = *static_cast<rt::Image*>(context);
    if (into.width != width || into.height != height) into = rt::Image(width, height, 0xFFFFFFFFu);
    return into.pixels.data();
}

TEST_P(PictureConversion, FillsTheWholeImageAndNothingBeyondIt) {
    const ConversionCase& c = GetParam();
    ff::FramePtr frame = solidGreyFrame(c.width, c.height, c.format);
    ASSERT_TRUE(frame);
    SwscaleConverter converter(area);
    const rt::PixelSize shown = rt::playback::displaySize({c.width, c.height}, 0, 0, area);
    // Twice into the same image, as the program recycles them.
    rt::Image into;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(converter.convert(*frame, allocateImage, &into));
        const rt::Image* image = &into;
        ASSERT_EQ(image->width, shown.width);
        ASSERT_EQ(image->height, shown.height);
        ASSERT_EQ(image->pixels.size(), std::size_t(shown.width) * shown.height);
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
    const rt::PixelSize sizes[] = {{426, 240}, {360, 240}, {2, 2},     {1, 1},      {33, 17},
                                   {101, 75},  {64, 48},   {640, 360}, {1280, 720}, {1601, 901}};
    const AVPixelFormat formats[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P,
                                     AV_PIX_FMT_YUV444P, AV_PIX_FMT_RGB24,   AV_PIX_FMT_BGR0};
    std::vector<ConversionCase> cases;
    for (rt::PixelSize size : sizes)
        for (AVPixelFormat format : formats) cases.push_back({size.width, size.height, format});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SizesAndFormats, PictureConversion, ::testing::ValuesIn(conversionCases()), caseName);

// Pure colours as each colour space and range codes them, at the size they were coded and shrunk, in every planar
// format: a wrong matrix, range or plane order shows as a wrong colour.
struct ColourCase {
    const char* name;
    AVColorSpace space;
    bool fullRange;
    int height;  // untagged video is taken as BT.709 from 720 lines up
    std::uint8_t y, u, v;
    std::uint32_t expected;
};

TEST(PictureColours, ComeOutAsCoded) {
    const ColourCase colours[] = {
        {"BT.601 red", AVCOL_SPC_SMPTE170M, false, 360, 81, 90, 240, 0xFF0000},
        {"BT.601 green", AVCOL_SPC_BT470BG, false, 360, 145, 54, 34, 0x00FF00},
        {"BT.601 blue", AVCOL_SPC_SMPTE170M, false, 720, 41, 240, 110, 0x0000FF},
        {"BT.601 full-range red", AVCOL_SPC_SMPTE170M, true, 360, 76, 85, 255, 0xFF0000},
        {"BT.709 red", AVCOL_SPC_BT709, false, 360, 63, 102, 240, 0xFF0000},
        {"BT.709 blue", AVCOL_SPC_BT709, false, 720, 32, 240, 118, 0x0000FF},
        {"untagged small red, BT.601", AVCOL_SPC_UNSPECIFIED, false, 360, 81, 90, 240, 0xFF0000},
        {"untagged large red, BT.709", AVCOL_SPC_UNSPECIFIED, false, 720, 63, 102, 240, 0xFF0000},
        {"FCC grey", AVCOL_SPC_FCC, false, 720, 126, 128, 128, grey},
    };
    for (const ColourCase& colour : colours) {
        for (AVPixelFormat format : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUV444P}) {
            for (int width : {colour.height * 16 / 9, colour.height * 16 / 9 + 1}) {
                SCOPED_TRACE(std::string(colour.name) + " " + av_get_pix_fmt_name(format) + " " +
                             std::to_string(width) + "x" + std::to_string(colour.height));
                ff::FramePtr frame = solidGreyFrame(width, colour.height, format);
                ASSERT_TRUE(frame);
                frame->colorspace = colour.space;
                frame->color_range = colour.fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
                const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(format);
                const std::uint8_t values[] = {colour.y, colour.u, colour.v};
                for (int plane = 0; plane < 3; ++plane) {
                    const int rows = plane ? AV_CEIL_RSHIFT(colour.height, layout->log2_chroma_h) : colour.height;
                    std::memset(frame->data[plane], values[plane], std::size_t(frame->linesize[plane]) * rows);
                }
                SwscaleConverter converter(area);
                rt::Image image;
                ASSERT_TRUE(converter.convert(*frame, allocateImage, &image));
                for (std::uint32_t pixel :
                     {image.pixels.front(), image.pixels[image.pixels.size() / 2], image.pixels.back()}) {
                    bool close = (pixel >> 24) == 0;
                    for (int shift : {0, 8, 16})
                        close = close &&
                                std::abs(int((pixel >> shift) & 0xFF) - int((colour.expected >> shift) & 0xFF)) <= 4;
                    EXPECT_TRUE(close) << std::hex << "pixel " << pixel << " where " << colour.expected
                                       << " was expected";
                }
            }
        }
    }
}

}  // namespace

#include "runtime/mediafoundation/sample_layouts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "runtime/mediafoundation/area_average_scaler.h"

namespace {

using rt::mediafoundation::PictureFormat;
using rt::mediafoundation::PixelLayout;
using rt::mediafoundation::YuvMatrix;

struct Yuv {
    int y, u, v;
};

::testing::AssertionResult near(std::uint32_t pixel, std::uint32_t expected, int tolerance) {
    for (int shift : {0, 8, 16}) {
        const int got = static_cast<int>(pixel >> shift & 0xFF), want = static_cast<int>(expected >> shift & 0xFF);
        if (std::abs(got - want) > tolerance || (pixel >> 24) != 0) {
            char text[64];
            std::snprintf(text, sizeof text, "pixel %08X where %06X was expected", pixel, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// Lays out a picture as the layout's buffers do, `pitch` bytes a row with the padding filled with a value that
// would show as a wrong colour. `at(x, y)` gives each pixel's YUV; chroma is taken from each pair's first pixel.
template <typename Colour>
std::vector<std::uint8_t> layOut(PixelLayout layout, int width, int height, std::ptrdiff_t pitch, Colour at) {
    const std::size_t chromaRows = static_cast<std::size_t>(height + 1) / 2;
    std::vector<std::uint8_t> bytes(rt::mediafoundation::bytesNeeded(layout, pitch, height), 0xEE);
    const std::ptrdiff_t chromaPitch = layout == PixelLayout::nv12 ? pitch : pitch / 2;
    std::uint8_t* chroma = bytes.data() + pitch * height;
    std::uint8_t* uPlane = layout == PixelLayout::yv12 ? chroma + chromaPitch * chromaRows : chroma;
    std::uint8_t* vPlane = layout == PixelLayout::yv12 ? chroma : chroma + chromaPitch * chromaRows;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Yuv c = at(x, y);
            std::uint8_t* row = bytes.data() + y * pitch;
            if (layout == PixelLayout::yuy2) {
                row[x * 2] = static_cast<std::uint8_t>(c.y);
                if (x % 2 == 0) {
                    row[x * 2 + 1] = static_cast<std::uint8_t>(c.u);
                    row[x * 2 + 3] = static_cast<std::uint8_t>(c.v);
                }
                continue;
            }
            row[x] = static_cast<std::uint8_t>(c.y);
            if (x % 2 || y % 2) continue;
            if (layout == PixelLayout::nv12) {
                chroma[(y / 2) * pitch + x] = static_cast<std::uint8_t>(c.u);
                chroma[(y / 2) * pitch + x + 1] = static_cast<std::uint8_t>(c.v);
            } else {
                uPlane[(y / 2) * chromaPitch + x / 2] = static_cast<std::uint8_t>(c.u);
                vPlane[(y / 2) * chromaPitch + x / 2] = static_cast<std::uint8_t>(c.v);
            }
        }
    }
    return bytes;
}

// Reference colours of the common YUV encodings, as the standards give them.
struct ColourCase {
    const char* name;
    Yuv yuv;
    bool fullRange;
    YuvMatrix matrix;
    std::uint32_t rgb;
};

class YuvColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(YuvColours, ConvertInEveryLayout) {
    const ColourCase& c = GetParam();
    for (PixelLayout layout : {PixelLayout::nv12, PixelLayout::i420, PixelLayout::yv12, PixelLayout::yuy2}) {
        const std::vector<std::uint8_t> bytes =
            layOut(layout, 4, 2, rt::mediafoundation::minimumPitch(layout, 4), [&](int, int) { return c.yuv; });
        PictureFormat format{layout, 4, 2, {0, 0, 4, 2}, c.fullRange, c.matrix};
        rt::Image out;
        rt::mediafoundation::convertPicture(bytes.data(), rt::mediafoundation::minimumPitch(layout, 4), format, out);
        ASSERT_EQ(out.width, 4);
        ASSERT_EQ(out.height, 2);
        for (std::uint32_t pixel : out.pixels) EXPECT_TRUE(near(pixel, c.rgb, 3)) << int(layout);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Standards, YuvColours,
    ::testing::Values(ColourCase{"LimitedBlack", {16, 128, 128}, false, YuvMatrix::bt601, 0x000000},
                      ColourCase{"LimitedWhite", {235, 128, 128}, false, YuvMatrix::bt601, 0xFFFFFF},
                      ColourCase{"LimitedRed", {81, 90, 240}, false, YuvMatrix::bt601, 0xFF0000},
                      ColourCase{"LimitedBlue", {41, 240, 110}, false, YuvMatrix::bt601, 0x0000FF},
                      ColourCase{"FullBlack", {0, 128, 128}, true, YuvMatrix::bt601, 0x000000},
                      ColourCase{"FullWhite", {255, 128, 128}, true, YuvMatrix::bt601, 0xFFFFFF},
                      ColourCase{"FullGrey", {100, 128, 128}, true, YuvMatrix::bt601, 0x646464},
                      ColourCase{"FullRed", {76, 85, 255}, true, YuvMatrix::bt601, 0xFF0000},
                      ColourCase{"FullGreen", {150, 44, 21}, true, YuvMatrix::bt601, 0x00FF00},
                      ColourCase{"Bt709Red", {63, 102, 240}, false, YuvMatrix::bt709, 0xFF0000}),
    [](const auto& info) { return std::string(info.param.name); });

// Four quadrants of different colours in a picture whose rows are padded and whose visible part starts inside the
// coded one: a wrong pitch, plane offset or chroma position shows as a quadrant in the wrong colour.
TEST(PictureLayouts, PitchPlanesAndApertureAreHonoured) {
    const Yuv quadrants[4] = {{76, 85, 255}, {150, 44, 21}, {29, 255, 107}, {255, 128, 128}};
    const std::uint32_t rgb[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    // Coded 8 × 6; the visible 4 × 4 starts at (2, 2), and its quadrants are two by two.
    const auto at = [&](int x, int y) {
        if (x < 2 || y < 2) return Yuv{0, 0, 0};
        return quadrants[(y >= 4 ? 2 : 0) + (x >= 4 ? 1 : 0)];
    };
    for (PixelLayout layout : {PixelLayout::nv12, PixelLayout::i420, PixelLayout::yv12, PixelLayout::yuy2}) {
        const std::ptrdiff_t pitch = rt::mediafoundation::minimumPitch(layout, 8) + 8;
        const std::vector<std::uint8_t> bytes = layOut(layout, 8, 6, pitch, at);
        PictureFormat format{layout, 8, 6, {2, 2, 4, 4}, true, YuvMatrix::bt601};
        rt::Image out;
        rt::mediafoundation::convertPicture(bytes.data(), pitch, format, out);
        ASSERT_EQ(out.width, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_TRUE(near(out.at(x, y), rgb[(y >= 2 ? 2 : 0) + (x >= 2 ? 1 : 0)], 3))
                    << int(layout) << " at " << x << "," << y;
    }
}

TEST(PictureLayouts, Rgb32RowsMayRunBottomUp) {
    // Stored bottom row first, as B, G, R, unused: the first row in memory is the picture's last.
    const std::uint8_t bytes[] = {0xFF, 0, 0,    0x7F, 0, 0xFF, 0, 0x7F,   // bottom: blue, green
                                  0,    0, 0xFF, 0x7F, 1, 2,    3, 0x7F};  // top: red, 0x030201
    PictureFormat format{PixelLayout::rgb32, 2, 2, {0, 0, 2, 2}, false, YuvMatrix::bt601};
    rt::Image out;
    rt::mediafoundation::convertPicture(bytes + 8, -8, format, out);
    EXPECT_EQ(out.pixels, (std::vector<std::uint32_t>{0xFF0000, 0x030201, 0x0000FF, 0x00FF00}));
}

struct PitchCase {
    PixelLayout layout;
    int width, height;
    std::size_t length;
    std::ptrdiff_t pitch;
};

class InferredPitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(InferredPitch, IsTheLargestThatFitsTheBuffer) {
    const PitchCase& c = GetParam();
    EXPECT_EQ(rt::mediafoundation::inferredPitch(c.layout, c.width, c.height, c.length), c.pitch);
}

INSTANTIATE_TEST_SUITE_P(Buffers, InferredPitch,
                         ::testing::Values(PitchCase{PixelLayout::nv12, 640, 360, 345600, 640},  // unpadded
                                           PitchCase{PixelLayout::nv12, 426, 240, 154080, 428},  // rows padded to 4
                                           PitchCase{PixelLayout::i420, 426, 240, 154080, 428},
                                           PitchCase{PixelLayout::yuy2, 426, 240, 204480, 852},
                                           PitchCase{PixelLayout::rgb32, 3, 2, 24, 12},
                                           PitchCase{PixelLayout::nv12, 640, 360, 345599, 0}));  // too short

// ---------------------------------------------------------------------------------------------------------------
// Scaling

rt::Image row(std::vector<std::uint32_t> pixels) {
    rt::Image image(static_cast<int>(pixels.size()), 1);
    image.pixels = std::move(pixels);
    return image;
}

struct ScaleCase {
    const char* name;
    rt::Image from;
    rt::PixelSize to;
    std::vector<std::uint32_t> expected;
};

class PictureScaling : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(PictureScaling, AveragesTheAreaEachPixelCovers) {
    const ScaleCase& c = GetParam();
    rt::Image out(c.to.width, c.to.height);
    rt::mediafoundation::AreaAverageScaler scaler;
    scaler.scale(c.from, out);
    EXPECT_EQ(out.pixels, c.expected);
}

rt::Image checker() {
    rt::Image image(2, 2);
    image.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    return image;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureScaling,
    ::testing::Values(ScaleCase{"SameSizeIsACopy", row({1, 2, 3}), {3, 1}, {1, 2, 3}},
                      ScaleCase{"Halved", row({0x000000, 0x202020, 0x404040, 0xC0C0C0}), {2, 1}, {0x101010, 0x808080}},
                      // Three to two: each output covers one and a half source pixels.
                      ScaleCase{"ByAThird", row({0x000000, 0x5A5A5A, 0xB4B4B4}), {2, 1}, {0x1E1E1E, 0x969696}},
                      ScaleCase{"BothWays", checker(), {1, 1}, {0x808080}},
                      ScaleCase{"GrownBlendsNeighbours",
                                row({0x000000, 0x646464}),
                                {4, 1},
                                {0x000000, 0x191919, 0x4B4B4B, 0x646464}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

#include "runtime/mediafoundation/sample_layouts.h"

#include <algorithm>
#include <cstdlib>

namespace rt::mediafoundation {
namespace {

// A YUV to RGB matrix in 16.16 fixed point, with the luma offset and scale of its range.
struct Coefficients {
    int yOffset;
    int yScale;
    int rFromV;
    int gFromU;
    int gFromV;
    int bFromU;
};

constexpr int fixed(double value) { return static_cast<int>(value * 65536.0 + (value < 0 ? -0.5 : 0.5)); }

// Kr and Kb are the matrix's luma weights; limited range stretches 219 luma steps and 224 chroma steps to 255.
constexpr Coefficients coefficientsFor(double kr, double kb, bool fullRange) {
    const double kg = 1.0 - kr - kb;
    const double yScale = fullRange ? 1.0 : 255.0 / 219.0;
    const double cScale = fullRange ? 1.0 : 255.0 / 224.0;
    return {fullRange ? 0 : 16,
            fixed(yScale),
            fixed(2.0 * (1.0 - kr) * cScale),
            fixed(-2.0 * (1.0 - kb) * kb / kg * cScale),
            fixed(-2.0 * (1.0 - kr) * kr / kg * cScale),
            fixed(2.0 * (1.0 - kb) * cScale)};
}

Coefficients coefficients(const PictureFormat& format) {
    if (format.matrix == YuvMatrix::bt709) return coefficientsFor(0.2126, 0.0722, format.fullRange);
    return coefficientsFor(0.299, 0.114, format.fullRange);
}

std::uint32_t channel(int value) { return static_cast<std::uint32_t>(std::clamp((value + 32768) >> 16, 0, 255)); }

std::uint32_t rgbOf(const Coefficients& c, int y, int u, int v) {
    const int luma = (y - c.yOffset) * c.yScale;
    u -= 128;
    v -= 128;
    return channel(luma + c.rFromV * v) << 16 | channel(luma + c.gFromU * u + c.gFromV * v) << 8 |
           channel(luma + c.bFromU * u);
}

bool halfHeightChroma(PixelLayout layout) { return layout != PixelLayout::rgb32 && layout != PixelLayout::yuy2; }

void convertRgb(const std::uint8_t* top, std::ptrdiff_t pitch, const PictureFormat& format, rt::Image& out) {
    const rt::PixelRect& area = format.visible;
    for (int y = 0; y < area.height; ++y) {
        const std::uint8_t* in = top + (area.y + y) * pitch + area.x * 4;
        std::uint32_t* row = out.row(y);
        for (int x = 0; x < area.width; ++x, in += 4)
            row[x] = std::uint32_t{in[2]} << 16 | std::uint32_t{in[1]} << 8 | in[0];
    }
}

void convertYuy2(const std::uint8_t* top, std::ptrdiff_t pitch, const PictureFormat& format, rt::Image& out) {
    const Coefficients c = coefficients(format);
    const rt::PixelRect& area = format.visible;
    for (int y = 0; y < area.height; ++y) {
        const std::uint8_t* in = top + (area.y + y) * pitch;
        std::uint32_t* row = out.row(y);
        for (int x = 0; x < area.width; ++x) {
            const int column = area.x + x;
            const std::uint8_t* pair = in + (column / 2) * 4;
            row[x] = rgbOf(c, in[column * 2], pair[1], pair[3]);
        }
    }
}

// NV12, I420 and YV12: each chroma sample covers two by two luma samples.
void convertPlanar(const std::uint8_t* top, std::ptrdiff_t pitch, const PictureFormat& format, rt::Image& out) {
    const Coefficients c = coefficients(format);
    const rt::PixelRect& area = format.visible;
    const std::uint8_t* chroma = top + pitch * format.codedHeight;
    const std::ptrdiff_t chromaPitch = format.layout == PixelLayout::nv12 ? pitch : pitch / 2;
    const std::ptrdiff_t secondPlane = chromaPitch * ((format.codedHeight + 1) / 2);
    const std::uint8_t* uPlane = format.layout == PixelLayout::yv12 ? chroma + secondPlane : chroma;
    const std::uint8_t* vPlane = format.layout == PixelLayout::yv12 ? chroma : chroma + secondPlane;
    for (int y = 0; y < area.height; ++y) {
        const int line = area.y + y;
        const std::uint8_t* luma = top + line * pitch;
        const std::ptrdiff_t chromaRow = (line / 2) * chromaPitch;
        std::uint32_t* row = out.row(y);
        // The layout is decided once a row, not once a pixel.
        if (format.layout == PixelLayout::nv12) {
            const std::uint8_t* pairs = chroma + chromaRow;
            for (int x = 0; x < area.width; ++x) {
                const int column = area.x + x;
                const std::uint8_t* pair = pairs + (column / 2) * 2;
                row[x] = rgbOf(c, luma[column], pair[0], pair[1]);
            }
        } else {
            const std::uint8_t* us = uPlane + chromaRow;
            const std::uint8_t* vs = vPlane + chromaRow;
            for (int x = 0; x < area.width; ++x) {
                const int column = area.x + x;
                row[x] = rgbOf(c, luma[column], us[column / 2], vs[column / 2]);
            }
        }
    }
}

}  // namespace

std::ptrdiff_t minimumPitch(PixelLayout layout, int width) {
    switch (layout) {
        case PixelLayout::rgb32:
            return std::ptrdiff_t{width} * 4;
        case PixelLayout::yuy2:
            return (std::ptrdiff_t{width} + 1) / 2 * 4;
        default:
            // Two luma columns share a chroma pair, so a row of an odd width still needs an even count.
            return (std::ptrdiff_t{width} + 1) / 2 * 2;
    }
}

std::size_t bytesNeeded(PixelLayout layout, std::ptrdiff_t pitch, int codedHeight) {
    const std::size_t rowBytes = static_cast<std::size_t>(std::abs(pitch));
    const std::size_t rows = static_cast<std::size_t>(std::max(0, codedHeight));
    if (!halfHeightChroma(layout)) return rowBytes * rows;
    const std::size_t chromaRows = (rows + 1) / 2;
    if (layout == PixelLayout::nv12) return rowBytes * (rows + chromaRows);
    return rowBytes * rows + 2 * (rowBytes / 2) * chromaRows;
}

std::ptrdiff_t inferredPitch(PixelLayout layout, int codedWidth, int codedHeight, std::size_t length) {
    if (codedWidth <= 0 || codedHeight <= 0) return 0;
    const std::ptrdiff_t minimum = minimumPitch(layout, codedWidth);
    const std::size_t rows = halfHeightChroma(layout) ? static_cast<std::size_t>(codedHeight) + (codedHeight + 1) / 2
                                                      : static_cast<std::size_t>(codedHeight);
    std::ptrdiff_t pitch = static_cast<std::ptrdiff_t>(length / rows);
    // Planar chroma rows are half a luma row: the luma pitch must be even for them to line up.
    if (layout == PixelLayout::i420 || layout == PixelLayout::yv12) pitch &= ~std::ptrdiff_t{1};
    if (layout == PixelLayout::rgb32 || layout == PixelLayout::yuy2) pitch &= ~std::ptrdiff_t{3};
    return pitch >= minimum ? pitch : 0;
}

void convertPicture(const std::uint8_t* top, std::ptrdiff_t pitch, const PictureFormat& format, rt::Image& out) {
    const rt::PixelRect& area = format.visible;
    // A picture that was moved on keeps its size but not its pixels.
    if (out.width != area.width || out.height != area.height ||
        out.pixels.size() != static_cast<std::size_t>(area.width) * area.height)
        out = rt::Image(area.width, area.height);
    switch (format.layout) {
        case PixelLayout::rgb32:
            convertRgb(top, pitch, format, out);
            break;
        case PixelLayout::yuy2:
            convertYuy2(top, pitch, format, out);
            break;
        default:
            convertPlanar(top, pitch, format, out);
            break;
    }
}

}  // namespace rt::mediafoundation

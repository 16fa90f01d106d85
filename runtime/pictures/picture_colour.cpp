#include "runtime/pictures/picture_colour.h"

#include <algorithm>
#include <array>

#include "runtime/pictures/picture_header.h"

namespace rt {

namespace {

// value / 255, rounded to the nearest, for value up to 255 * 255: exact, without a division.
constexpr std::uint32_t divideBy255(std::uint32_t value) {
    value += 128;
    return (value + (value >> 8)) >> 8;
}

constexpr std::uint32_t channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

}  // namespace

std::uint32_t rgbFromInks(std::uint8_t cyan, std::uint8_t magenta, std::uint8_t yellow, std::uint8_t black) {
    const std::uint32_t light = 255u - black;
    return divideBy255((255u - cyan) * light) << 16 | divideBy255((255u - magenta) * light) << 8 |
           divideBy255((255u - yellow) * light);
}

void rgbFromInkRow(const std::uint8_t* inks, std::uint32_t* pixels, int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* ink = inks + 4 * i;
        pixels[i] = rgbFromInks(ink[0], ink[1], ink[2], ink[3]);
    }
}

bool formatCarriesTransparency(std::span<const std::uint8_t> bytes) {
    // The format is told by the one reader of picture headers, as the picture rule tells it.
    const PictureHeaderReading reading = readPictureHeader(bytes);
    return reading.header && reading.header->format == PictureFormat::png;
}

void takeStraightAlpha(Image& image) {
    const bool opaque =
        std::all_of(image.pixels.begin(), image.pixels.end(), [](std::uint32_t pixel) { return pixel >= 0xFF000000u; });
    if (opaque) {
        for (std::uint32_t& pixel : image.pixels) pixel &= 0x00FFFFFFu;
        image.transparent = false;
        return;
    }
    for (std::uint32_t& pixel : image.pixels) {
        const std::uint32_t alpha = pixel >> 24;
        pixel = alpha << 24 | divideBy255(channel(pixel, 16) * alpha) << 16 |
                divideBy255(channel(pixel, 8) * alpha) << 8 | divideBy255(channel(pixel, 0) * alpha);
    }
    image.transparent = true;
}

std::vector<std::uint32_t> straightAlphaPixels(const Image& image) {
    std::vector<std::uint32_t> straight(image.pixels.size());
    std::transform(image.pixels.begin(), image.pixels.end(), straight.begin(), [&image](std::uint32_t pixel) {
        if (!image.transparent) return pixel | 0xFF000000u;
        const std::uint32_t alpha = pixel >> 24;
        if (alpha == 0) return 0u;
        // Premultiplied colours never exceed their alpha; rounded to the nearest, as premultiplying was.
        const auto undo = [&](int shift) { return std::min(255u, (channel(pixel, shift) * 255u + alpha / 2) / alpha); };
        return alpha << 24 | undo(16) << 16 | undo(8) << 8 | undo(0);
    });
    return straight;
}

std::uint32_t sourceOver(std::uint32_t source, std::uint32_t beneath) {
    const std::uint32_t left = 255u - (source >> 24);
    const auto blend = [&](int shift) {
        return std::min(255u, channel(source, shift) + divideBy255(channel(beneath, shift) * left));
    };
    return blend(16) << 16 | blend(8) << 8 | blend(0);
}

}  // namespace rt

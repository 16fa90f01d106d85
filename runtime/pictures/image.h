#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace rt {

// A decoded picture or a window's composed contents: 32-bit pixels 0x00RRGGBB, rows top to bottom,
// no padding. One format everywhere keeps blits of opaque pictures plain copies.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    // A picture with transparent parts (see picture_colour.h) holds 0xAARRGGBB with its colours
    // premultiplied by their alpha, and is blended onto what lies beneath it. A window's composed
    // contents are never transparent: what the presenters show is opaque.
    bool transparent = false;
    // The same picture drawn at twice the size, where the art carries one: what a device of scale 2
    // shows in its place (see ScaledPictures). Null for most images.
    std::shared_ptr<const Image> doubled;

    Image() = default;
    Image(int w, int h, std::uint32_t fill = 0) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

    std::uint32_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
    const std::uint32_t* row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
    std::uint32_t at(int x, int y) const { return row(y)[x]; }
};

}  // namespace rt

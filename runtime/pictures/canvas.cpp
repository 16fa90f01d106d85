#include "runtime/pictures/canvas.h"

#include <algorithm>

#include "runtime/pictures/picture_colour.h"

namespace rt {

namespace {
PixelRect bounds(const Image& image) { return {0, 0, image.width, image.height}; }
}  // namespace

void fillRect(Image& destination, const PixelRect& rect, std::uint32_t colour, const PixelRect& clip) {
    const PixelRect area = rect.intersect(clip).intersect(bounds(destination));
    for (int y = area.y; y < area.y + area.height; ++y) {
        std::fill_n(destination.row(y) + area.x, area.width, colour);
    }
}

void drawImage(Image& destination, const Image& source, PixelPoint topLeft, const PixelRect& clip) {
    const PixelRect placed{topLeft.x, topLeft.y, source.width, source.height};
    const PixelRect area = placed.intersect(clip).intersect(bounds(destination));
    for (int y = area.y; y < area.y + area.height; ++y) {
        const std::uint32_t* from = source.row(y - topLeft.y) + (area.x - topLeft.x);
        std::uint32_t* to = destination.row(y) + area.x;
        if (source.transparent) {
            std::transform(from, from + area.width, to, to, sourceOver);
        } else {
            std::copy_n(from, area.width, to);
        }
    }
}

void outlineRect(Image& destination, const PixelRect& rect, std::uint32_t colour, const PixelRect& clip) {
    fillRect(destination, {rect.x, rect.y, rect.width, 1}, colour, clip);
    fillRect(destination, {rect.x, rect.y + rect.height - 1, rect.width, 1}, colour, clip);
    fillRect(destination, {rect.x, rect.y, 1, rect.height}, colour, clip);
    fillRect(destination, {rect.x + rect.width - 1, rect.y, 1, rect.height}, colour, clip);
}

void fillAround(Image& destination, const PixelRect& rect, const PixelRect& hole, std::uint32_t colour,
                const PixelRect& clip) {
    const PixelRect inner = hole.intersect(rect);
    if (inner.empty()) {
        fillRect(destination, rect, colour, clip);
        return;
    }
    const int rectBottom = rect.y + rect.height, innerBottom = inner.y + inner.height;
    const int rectRight = rect.x + rect.width, innerRight = inner.x + inner.width;
    fillRect(destination, {rect.x, rect.y, rect.width, inner.y - rect.y}, colour, clip);
    fillRect(destination, {rect.x, innerBottom, rect.width, rectBottom - innerBottom}, colour, clip);
    fillRect(destination, {rect.x, inner.y, inner.x - rect.x, inner.height}, colour, clip);
    fillRect(destination, {innerRight, inner.y, rectRight - innerRight, inner.height}, colour, clip);
}

}  // namespace rt

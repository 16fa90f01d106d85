/*
 * Pixel work for judging screen grabs: cutting out and pasting pictures, counting how two of them
 * differ, finding the lit part of an area, and putting results into words or a PNG. A Difference
 * filled by compare is what describe turns into text, with hex and toString supplying its colours
 * and positions. The functions share no state, and the area scans index pixels directly, so their
 * rectangles must lie inside the picture.
 */
#include "image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace e2e {

std::string toString(const Rect& r) {
    return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height) + ")";
}

std::string toString(const Point& p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

Image Image::crop(const Rect& area) const {
    Image part(area.width, area.height);
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) part.at(x, y) = at(area.x + x, area.y + y);
    }
    return part;
}

void Image::paste(const Image& picture, Point where) {
    // Starting at the negated offset skips what falls off the left or top: a picture 10 wide
    // pasted at x = -3 starts with its column 3, which lands in column 0.
    for (int y = std::max(0, -where.y); y < picture.height && where.y + y < height; ++y) {
        for (int x = std::max(0, -where.x); x < picture.width && where.x + x < width; ++x) {
            at(where.x + x, where.y + y) = picture.at(x, y);
        }
    }
}

Difference compare(const Image& got, const Image& want) {
    Difference d;
    if (got.width != want.width || got.height != want.height) {
        // A count of -1 keeps a size mismatch distinct from 0, so a test for count == 0 fails and
        // describe can name the cause.
        d.count = -1;
        return d;
    }
    for (int y = 0; y < got.height; ++y) {
        for (int x = 0; x < got.width; ++x) {
            if (got.at(x, y) == want.at(x, y)) continue;
            if (d.count++ == 0) {
                d.first = {x, y};
                d.got = got.at(x, y);
                d.want = want.at(x, y);
            }
            for (int shift : {0, 8, 16}) {
                // The channels become signed before the subtraction; unsigned values would wrap
                // when `got` is the darker one.
                const int gap = std::abs(static_cast<int>((got.at(x, y) >> shift) & 0xFF) -
                                         static_cast<int>((want.at(x, y) >> shift) & 0xFF));
                d.largestGap = std::max(d.largestGap, gap);
            }
        }
    }
    return d;
}

std::string describe(const Difference& d) {
    if (d.count < 0) return "the pictures differ in size";
    if (d.count == 0) return "no pixel differs";
    return std::to_string(d.count) + " pixels differ, by up to " + std::to_string(d.largestGap) +
           " in a channel; the first at " + toString(d.first) + ": got " + hex(d.got) + ", want " + hex(d.want);
}

std::string hex(std::uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", colour & 0xFFFFFFu);
    return text;
}

bool lit(std::uint32_t colour) {
    const std::uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    return std::max({r, g, b}) > 40;
}

std::optional<Rect> litBounds(const Image& image, const Rect& area) {
    // The bounds start inside out, so right stays below left if nothing is lit. The first lit
    // pixel sets all four: at (2,1) it gives a 1x1 rectangle.
    int left = area.x + area.width, top = area.y + area.height, right = area.x - 1, bottom = area.y - 1;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            if (!lit(image.at(x, y))) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < left) return std::nullopt;
    return Rect{left, top, right - left + 1, bottom - top + 1};
}

bool allBlack(const Image& image, const Rect& area) {
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            if ((image.at(x, y) & 0xFFFFFFu) != 0) return false;
        }
    }
    return true;
}

std::string saveForInspection(const Image& image, const std::string& name) {
    // With an error code these calls do not throw; a folder that cannot be made shows up as a
    // failed save and an empty path.
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::current_path(ignored) / "e2e-artefacts";
    std::filesystem::create_directories(folder, ignored);
    // The surface borrows the image's pixels without copying them, so the image must outlive it,
    // and freeing the surface leaves them alone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.pixels.data()), image.width, image.height,
                                           32, image.width * 4, SDL_PIXELFORMAT_RGB888);
    if (!surface) return {};
    const std::string path = (folder / (name + ".png")).string();
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved ? path : std::string();
}

}  // namespace e2e

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool contains(Point p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    Point centre() const { return {x + width / 2, y + height / 2}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};
std::string toString(const Rect& r);
std::string toString(const Point& p);

// Pixels as 0xRRGGBB, row by row: the form both the screen grabs and the expected pictures take.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Image() = default;
    Image(int w, int h, std::uint32_t fill = 0) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // The part of the picture inside `area`; `area` must lie within it.
    Image crop(const Rect& area) const;
    // Draws `picture` with its top-left at `at`, clipped to this picture.
    void paste(const Image& picture, Point at);
};

// How two pictures of one size differ: how many pixels, the first one in reading order, and the
// largest difference of one colour channel anywhere.
struct Difference {
    long count = 0;
    Point first{};
    std::uint32_t got = 0;
    std::uint32_t want = 0;
    int largestGap = 0;
};
Difference compare(const Image& got, const Image& want);
std::string describe(const Difference& d);

std::string hex(std::uint32_t colour);
// Black to the eye: what the program paints where there is no picture is exactly 0, but a decoded
// video frame's dark parts may come close, so the video checks look for clearly lit pixels.
bool lit(std::uint32_t colour);
// The smallest rectangle holding every lit pixel of `area`, or nothing when none is lit.
std::optional<Rect> litBounds(const Image& image, const Rect& area);
// Whether every pixel of `area` is exactly black.
bool allBlack(const Image& image, const Rect& area);

// Saves the picture as PNG in the tests' artefact folder for a person to look at after a failure;
// returns the path, or an empty string when it could not be written.
std::string saveForInspection(const Image& image, const std::string& name);

}  // namespace e2e

#pragma once

#include <algorithm>
#include <cmath>

namespace rt {

// All stored geometry is in twips, 1/1440 inch; at 96 dots per inch a pixel is 15 twips.
inline constexpr double twipsPerPixel = 15.0;

// A window's scale is how many of its device's pixels make one pixel at 96 dots per inch: 1 on an
// unscaled desktop, 1.5 at 144 dots per inch, 2 at 192. A device pixel is then 1440/dpi twips,
// which is how a forms runtime on a scaled desktop counts them.
//
// The one rule that turns a twips coordinate into a whole device pixel: to the nearest pixel,
// halves upwards. Drawing, hit-testing and window placement all go through it, so a picture is hit
// exactly where it is drawn, at any scale.
inline int twipsToPixel(double twips, double scale = 1.0) {
    return static_cast<int>(std::floor(twips * scale / twipsPerPixel + 0.5));
}
inline double pixelsToTwips(int pixels, double scale = 1.0) { return pixels * twipsPerPixel / scale; }
// A length in pixels at 96 dots per inch (a picture's own size) on a device of this scale, by the same rule.
inline int scaledLength(int pixels, double scale) { return twipsToPixel(pixelsToTwips(pixels), scale); }

struct PixelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PixelPoint&) const = default;
};

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect&) const = default;
    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(PixelPoint p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    PixelRect intersect(const PixelRect& o) const {
        const int left = std::max(x, o.x), top = std::max(y, o.y);
        const int right = std::min(x + width, o.x + o.width), bottom = std::min(y + height, o.y + o.height);
        return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
    }
};

// A rectangle held in twips, as the forms store it. Its pixel rectangle takes both edges through
// twipsToPixel at the window's scale, so neighbouring rectangles that share an edge in twips share
// it in pixels too.
struct TwipsRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    PixelRect toPixels(double scale = 1.0) const {
        const int x0 = twipsToPixel(left, scale), y0 = twipsToPixel(top, scale);
        return {x0, y0, twipsToPixel(left + width, scale) - x0, twipsToPixel(top + height, scale) - y0};
    }
};

}  // namespace rt

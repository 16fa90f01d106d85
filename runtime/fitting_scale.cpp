#include "runtime/fitting_scale.h"

#include <cmath>

namespace rt {

namespace {
constexpr double dpiOfScale1 = 96.0;
}  // namespace

double fittingScale(double desktopScale, PixelSize workArea, double widthTwips, double heightTwips) {
    // The window's size goes through the same rounding that makes it, so "fits" means its pixels do.
    const auto fits = [&](double scale) {
        return twipsToPixel(widthTwips, scale) <= workArea.width && twipsToPixel(heightTwips, scale) <= workArea.height;
    };
    if (desktopScale <= 1.0 || workArea.width <= 0 || workArea.height <= 0 || fits(desktopScale)) return desktopScale;
    // Down from the whole number of dots per inch just below the desktop's; a few hundred steps at most.
    for (int dpi = static_cast<int>(std::ceil(desktopScale * dpiOfScale1)) - 1; dpi > dpiOfScale1; --dpi) {
        if (fits(dpi / dpiOfScale1)) return dpi / dpiOfScale1;
    }
    return 1.0;
}

}  // namespace rt

#include "runtime/forms/fitting_scale.h"

#include <cmath>

namespace rt {

namespace {

constexpr double dpiOfScale1 = 96.0;

// Whether a window of `lengthTwips` centred on a screen of `screenPixels` lies within the work area's
// span from `start`, `length` pixels long: placed and sized by the same rounding that places and
// sizes the window, with the screen measured at the scale, as the forms measure it.
bool centredWithin(double lengthTwips, int screenPixels, int start, int length, double scale) {
    const int size = twipsToPixel(lengthTwips, scale);
    const int place = twipsToPixel((pixelsToTwips(screenPixels, scale) - lengthTwips) / 2, scale);
    return place >= start && place + size <= start + length;
}

}  // namespace

double fittingScale(double desktopScale, PixelSize screen, PixelRect workArea, double widthTwips, double heightTwips) {
    const auto fits = [&](double scale) {
        return centredWithin(widthTwips, screen.width, workArea.x, workArea.width, scale) &&
               centredWithin(heightTwips, screen.height, workArea.y, workArea.height, scale);
    };
    if (desktopScale <= 1.0 || workArea.width <= 0 || workArea.height <= 0 || fits(desktopScale)) return desktopScale;
    // Down from the whole number of dots per inch just below the desktop's; a few hundred steps at most.
    for (int dpi = static_cast<int>(std::ceil(desktopScale * dpiOfScale1)) - 1; dpi > dpiOfScale1; --dpi) {
        if (fits(dpi / dpiOfScale1)) return dpi / dpiOfScale1;
    }
    return 1.0;
}

}  // namespace rt

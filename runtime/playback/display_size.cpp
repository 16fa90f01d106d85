#include "runtime/playback/display_size.h"

#include <algorithm>
#include <cmath>

namespace rt::playback {

rt::PixelSize displaySize(rt::PixelSize coded, int sampleAspectNum, int sampleAspectDen, ShowingArea showing) {
    if (coded.width <= 0 || coded.height <= 0) return {0, 0};
    const rt::PixelSize area = showing.size;
    const double desktopScale = showing.scale > 0 && std::isfinite(showing.scale) ? showing.scale : 1.0;
    double width = coded.width * desktopScale;
    const double height = coded.height * desktopScale;
    if (sampleAspectNum > 0 && sampleAspectDen > 0 && sampleAspectNum != sampleAspectDen)
        width = width * sampleAspectNum / sampleAspectDen;

    double scale = 1.0;
    if (area.width > 0 && area.height > 0) scale = std::min({1.0, area.width / width, area.height / height});

    // Rounding must not push a fitted picture past the area, and a sliver of a picture still has a pixel.
    int shownWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    int shownHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
    if (area.width > 0 && area.height > 0) {
        shownWidth = std::min(shownWidth, area.width);
        shownHeight = std::min(shownHeight, area.height);
    }
    return {shownWidth, shownHeight};
}

int halvingsThatKeepTheShownSize(rt::PixelSize coded, int sampleAspectNum, int sampleAspectDen, ShowingArea area,
                                 int maxHalvings) {
    // A size the container does not tell is learnt only from the first picture: nothing to go by.
    if (coded.width <= 0 || coded.height <= 0) return 0;
    const rt::PixelSize shown = displaySize(coded, sampleAspectNum, sampleAspectDen, area);
    int halvings = 0;
    while (halvings < maxHalvings) {
        // A decoder rounds a halved odd size up.
        const int step = 1 << (halvings + 1);
        const rt::PixelSize reduced{(coded.width + step - 1) / step, (coded.height + step - 1) / step};
        if (!(displaySize(reduced, sampleAspectNum, sampleAspectDen, area) == shown)) break;
        ++halvings;
    }
    return halvings;
}

}  // namespace rt::playback

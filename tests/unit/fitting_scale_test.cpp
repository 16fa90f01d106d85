// The scale a window is drawn at where the desktop's would make it larger than the screen's work area.
#include "runtime/fitting_scale.h"

#include <gtest/gtest.h>

namespace {

// The menu's and the intro's size.
constexpr double widthTwips = 11955, heightTwips = 8970;

TEST(FittingScale, AWindowTooLargeForTheWorkAreaTakesTheLargestWholeDpiAtWhichItFits) {
    struct Case {
        double desktopScale;
        rt::PixelSize workArea;
        double expected;
    };
    const Case cases[] = {
        // At 2 the window is 1594 x 1196 pixels.
        {2.0, {1920, 1080}, 173 / 96.0},  // 1436 x 1078
        {2.0, {1920, 1040}, 167 / 96.0},  // a taskbar 40 pixels high: 1386 x 1040
        {2.0, {1280, 1024}, 154 / 96.0},  // 1279 x 959, the width decides
        {1.5, {1024, 768}, 123 / 96.0},   // 1021 x 766
        {1.3, {1024, 768}, 123 / 96.0},   // a desktop's scale of no whole dpi is lowered to one
        {2.0, {1593, 1196}, 191 / 96.0},  // a pixel too narrow
        {2.0, {1594, 1195}, 191 / 96.0},  // a pixel too low
        // Those that fit keep the desktop's scale.
        {2.0, {1594, 1196}, 2.0},
        {2.0, {3840, 2160}, 2.0},
        {1.25, {1024, 768}, 1.25},
        {1.3, {1920, 1080}, 1.3},
        {4.0, {3840, 2400}, 4.0},
        // Never below 1: a screen smaller than the window at 96 dpi is overhung, as it always was.
        {2.0, {800, 600}, 1.0},
        {1.25, {640, 480}, 1.0},
        {1.0, {800, 600}, 1.0},
        {1.0, {640, 480}, 1.0},
        // A work area the system could not tell changes nothing.
        {2.0, {0, 0}, 2.0},
        {2.0, {1920, 0}, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.desktopScale << " on " << c.workArea.width << " x "
                                        << c.workArea.height);
        const double used = rt::fittingScale(c.desktopScale, c.workArea, widthTwips, heightTwips);
        EXPECT_DOUBLE_EQ(used, c.expected);
        // Lowered, it is the largest whole dpi at which the window fits.
        if (used < c.desktopScale && used > 1.0) {
            EXPECT_LE(rt::twipsToPixel(widthTwips, used), c.workArea.width);
            EXPECT_LE(rt::twipsToPixel(heightTwips, used), c.workArea.height);
            const double next = used + 1 / 96.0;
            EXPECT_TRUE(rt::twipsToPixel(widthTwips, next) > c.workArea.width ||
                        rt::twipsToPixel(heightTwips, next) > c.workArea.height);
        }
    }
}

}  // namespace

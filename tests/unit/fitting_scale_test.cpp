// The scale a window is drawn at where the desktop's would make it larger than the screen's work area.
#include "runtime/forms/fitting_scale.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The menu's and the intro's size.
constexpr double widthTwips = 11955, heightTwips = 8970;

// The whole screen free unless a case names a work area.
constexpr std::optional<rt::PixelRect> wholeScreen;

TEST(FittingScale, AWindowTooLargeForTheWorkAreaTakesTheLargestWholeDpiAtWhichItLiesInIt) {
    struct Case {
        double desktopScale;
        rt::PixelSize screen;
        std::optional<rt::PixelRect> workArea;
        double expected;
    };
    const Case cases[] = {
        // At 2 the window is 1594 x 1196 pixels.
        {2.0, {1920, 1080}, wholeScreen, 173 / 96.0},  // 1436 x 1078
        {2.0, {1280, 1024}, wholeScreen, 154 / 96.0},  // 1279 x 959, the width decides
        {1.5, {1024, 768}, wholeScreen, 123 / 96.0},   // 1021 x 766
        {1.3, {1024, 768}, wholeScreen, 123 / 96.0},   // a desktop's scale of no whole dpi is lowered to one
        {2.0, {1593, 1196}, wholeScreen, 191 / 96.0},  // a pixel too narrow
        {2.0, {1594, 1195}, wholeScreen, 191 / 96.0},  // a pixel too low
        // Centred on the screen, the window must still clear a panel: a taskbar 40 pixels high at the
        // bottom leaves 997 pixels' height (at 42 .. 1039), a top bar 64 pixels high 952 or less.
        {2.0, {1920, 1080}, rt::PixelRect{0, 0, 1920, 1040}, 160 / 96.0},
        {2.0, {1920, 1080}, rt::PixelRect{0, 64, 1920, 1016}, 152 / 96.0},
        {2.0, {1920, 1080}, rt::PixelRect{300, 0, 1620, 1080}, 159 / 96.0},  // a wide dock down the left side
        // Those that fit keep the desktop's scale.
        {2.0, {1594, 1196}, wholeScreen, 2.0},
        {2.0, {3840, 2160}, wholeScreen, 2.0},
        {2.0, {3840, 2160}, rt::PixelRect{0, 0, 3840, 2100}, 2.0},
        {1.25, {1024, 768}, wholeScreen, 1.25},
        {1.3, {1920, 1080}, wholeScreen, 1.3},
        {4.0, {3840, 2400}, wholeScreen, 4.0},
        // Never below 1: a screen smaller than the window at 96 dpi is overhung, as it always was.
        {2.0, {800, 600}, wholeScreen, 1.0},
        {1.25, {640, 480}, wholeScreen, 1.0},
        {1.0, {800, 600}, wholeScreen, 1.0},
        {1.0, {640, 480}, wholeScreen, 1.0},
        {1.0, {1024, 768}, rt::PixelRect{0, 0, 1024, 600}, 1.0},
        // A work area the system could not tell changes nothing.
        {2.0, {1920, 1080}, rt::PixelRect{0, 0, 0, 0}, 2.0},
        {2.0, {1920, 1080}, rt::PixelRect{0, 0, 1920, 0}, 2.0},
    };
    for (const Case& c : cases) {
        const rt::PixelRect area = c.workArea.value_or(rt::PixelRect{0, 0, c.screen.width, c.screen.height});
        SCOPED_TRACE(testing::Message() << "scale " << c.desktopScale << " on " << c.screen.width << " x "
                                        << c.screen.height << ", work area " << area.x << "," << area.y << " "
                                        << area.width << " x " << area.height);
        const double used = rt::fittingScale(c.desktopScale, c.screen, area, widthTwips, heightTwips);
        EXPECT_DOUBLE_EQ(used, c.expected);
        // Lowered, it is the largest whole dpi at which the centred window lies in the work area.
        const auto liesIn = [&](double scale) {
            const int width = rt::twipsToPixel(widthTwips, scale), height = rt::twipsToPixel(heightTwips, scale);
            const int left = rt::twipsToPixel((rt::pixelsToTwips(c.screen.width, scale) - widthTwips) / 2, scale);
            const int top = rt::twipsToPixel((rt::pixelsToTwips(c.screen.height, scale) - heightTwips) / 2, scale);
            return left >= area.x && top >= area.y && left + width <= area.x + area.width &&
                   top + height <= area.y + area.height;
        };
        if (used < c.desktopScale && used > 1.0) {
            EXPECT_TRUE(liesIn(used));
            EXPECT_FALSE(liesIn(used + 1 / 96.0));
        }
    }
}

}  // namespace

// The Windows program under Wine on a desktop scaled through the prefix's LogPixels, which Wine
// reports as the monitor's dots per inch: both windows at the desktop's scale and centred by it,
// the menu drawn from the art at twice the size at 200 %, and the bars lit from their edges.
// Wine shows every test the session's 1024 x 768 screen, so a scaled window overhangs it and only
// its part on the screen is looked at.
#include <cstdlib>

#include "e2e_test.h"

namespace e2e {
namespace {

// Sets the prefix's LogPixels for one test and takes it out again, as a fresh prefix has none.
class PrefixDpi {
public:
    explicit PrefixDpi(int dpi) {
        registry({"add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", std::to_string(dpi), "/f"});
    }
    ~PrefixDpi() { registry({"delete", key, "/v", "LogPixels", "/f"}); }
    PrefixDpi(const PrefixDpi&) = delete;
    PrefixDpi& operator=(const PrefixDpi&) = delete;

private:
    static constexpr const char* key = "HKCU\\Control Panel\\Desktop";
    static void registry(std::vector<std::string> arguments) {
        setenv("WINEPREFIX", E2E_WINE_PREFIX, 1);
        setenv("WINEDEBUG", "-all", 1);
        arguments.insert(arguments.begin(), {E2E_WINE, "reg"});
        const ToolResult result = runTool(arguments);
        EXPECT_TRUE(result.ok()) << result.output;
    }
};

class WineDesktopScaleTest : public E2eTest, public ::testing::WithParamInterface<int> {};

TEST_P(WineDesktopScaleTest, MenuTakesTheDesktopsScaleAndIsLitFromItsEdges) {
    const int dpi = GetParam();
    const double scale = dpi / 96.0;
    const PrefixDpi prefixDpi(dpi);
    disc.putCommandIni("explorer\r\n");
    startProgram();
    const std::optional<WindowId> menu = waitForViewable(menuTitle);
    ASSERT_TRUE(menu) << "the menu never appeared";

    const Rect screen = display->screen();
    const Rect expected{devicePixel((screen.width * 15 / scale - 11955) / 2, scale),
                        devicePixel((screen.height * 15 / scale - 8970) / 2, scale), devicePixel(11955, scale),
                        devicePixel(8970, scale)};
    const std::optional<Geometry> placed = display->geometry(*menu);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->area, expected) << toString(placed->area);

    // The part of the window on the screen, in window pixels.
    const Rect visible{std::max(0, -expected.x), std::max(0, -expected.y),
                       std::min(expected.width, screen.width - expected.x) - std::max(0, -expected.x),
                       std::min(expected.height, screen.height - expected.y) - std::max(0, -expected.y)};
    if (dpi == 192) {
        const Image want = menuAtTwiceTheSize().crop(visible);
        Difference difference;
        EXPECT_TRUE(waitUntil([&] {
            const std::optional<Image> shot = display->capture(*menu, visible);
            if (!shot) return false;
            difference = compare(*shot, want);
            return difference.count == 0;
        })) << describe(difference);
    }

    const Rect barA{devicePixel(4400, scale), devicePixel(5190, scale),
                    devicePixel(7580, scale) - devicePixel(4400, scale),
                    devicePixel(5685, scale) - devicePixel(5190, scale)};
    const Rect inside{barA.x + 4, barA.y + 4, barA.width - 8, barA.height - 8};
    const auto barIsLit = [&] {
        const std::optional<Image> now = display->capture(*menu, inside);
        return now && blueness(*now, {0, 0, inside.width, inside.height}) > 40;
    };
    for (Point edge : {Point{barA.x, barA.y}, Point{barA.x + barA.width - 1, barA.y + barA.height - 1}}) {
        SCOPED_TRACE(toString(edge));
        hand->jumpTo(onScreen(*menu, {barA.x - 1, barA.y + barA.height / 2}));
        EXPECT_TRUE(waitUntil([&] { return !barIsLit(); }));
        hand->jumpTo(onScreen(*menu, edge));
        EXPECT_TRUE(waitUntil(barIsLit)) << "imgA is not lit with the pointer on its edge";
    }
}

INSTANTIATE_TEST_SUITE_P(LogPixels, WineDesktopScaleTest, ::testing::Values(120, 144, 192),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Dpi"; });

}  // namespace
}  // namespace e2e

// The Windows program under Wine on a desktop scaled through the prefix's LogPixels, which Wine
// reports as the monitor's dots per inch: both windows at the desktop's scale and centred by it,
// or, where the menu would not fit the screen at that scale, at the largest one at which it does;
// the menu drawn from the art, lit from its bars' edges and ended from its close button.
// Wine shows every test the session's 1024 x 768 screen, on which the menu fits at 120 dpi and no more.
#include <sys/wait.h>

#include <cstdlib>

#include "e2e_test.h"
#include "wine_program.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

struct ScaleCase {
    int dpi;
    int usedDpi;  // what the windows are drawn at on the session's screen
};
void PrintTo(const ScaleCase& c, std::ostream* out) { *out << c.dpi << " dpi"; }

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
        arguments.insert(arguments.begin(), {wineLoaders().bits64, "reg"});
        const ToolResult result = runTool(arguments);
        EXPECT_TRUE(result.ok()) << result.output;
    }
};

class WineDesktopScaleTest : public E2eTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(WineDesktopScaleTest, MenuTakesTheDesktopsScaleOrTheLargestThatFitsAndIsLitFromItsEdges) {
    const ScaleCase& c = GetParam();
    const double scale = c.usedDpi / 96.0;
    const PrefixDpi prefixDpi(c.dpi);
    const Rect screen = display->screen();
    ASSERT_EQ(screen, (Rect{0, 0, 1024, 768})) << "the cases are for the session's 1024 x 768 screen";
    disc.putCommandIni("explorer\r\n");
    startProgram();
    const std::optional<WindowId> menu = waitForViewable(menuTitle);
    ASSERT_TRUE(menu) << "the menu never appeared";

    const Rect expected{devicePixel((screen.width * 15 / scale - 11955) / 2, scale),
                        devicePixel((screen.height * 15 / scale - 8970) / 2, scale), devicePixel(11955, scale),
                        devicePixel(8970, scale)};
    const std::optional<Geometry> placed = display->geometry(*menu);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->area, expected) << toString(placed->area);
    EXPECT_TRUE(placed->area.x >= 0 && placed->area.y >= 0 && placed->area.x + placed->area.width <= screen.width &&
                placed->area.y + placed->area.height <= screen.height)
        << toString(placed->area) << " is not wholly on the screen";

    // Resampling moves edges by a fraction of a pixel: a few edge pixels may differ more.
    const Image twice = menuAtTwiceTheSize();
    long away = 0;
    EXPECT_TRUE(waitUntil([&] {
        const std::optional<Image> shot = display->capture(*menu, {0, 0, expected.width, expected.height});
        if (!shot) return false;
        away = pixelsAwayFromTheArt(*shot, twice, scale, 48);
        return away < shot->width * shot->height / 25;
    })) << away
        << " pixels differ from the art at twice the size";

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

    // A click on the close button's last device pixel ends the program.
    hand->jumpTo(onScreen(*menu, {devicePixel(11910, scale) - 1, devicePixel(410, scale) - 1}));
    hand->click(1);
    const std::optional<int> status = program->waitExit(15s);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(status);
}

// At 144 and 192 dpi the menu (1196 x 897, 1594 x 1196) would overhang the screen: it is drawn at
// 123 dpi, 1021 x 766.
INSTANTIATE_TEST_SUITE_P(LogPixels, WineDesktopScaleTest,
                         ::testing::Values(ScaleCase{120, 120}, ScaleCase{144, 123}, ScaleCase{192, 123}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) {
                             return std::to_string(info.param.dpi) + "Dpi";
                         });

}  // namespace
}  // namespace e2e

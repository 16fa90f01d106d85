// The program on a desktop scaled through the X resources' Xft.dpi, as desktops and xrdb set it:
// both windows at the desktop's scale, the intro's video at its own size times the scale, the menu drawn from the art
// at twice the size (exactly at 200 %, resampled between), and the pointer reaching each button at its edges. On a
// screen too small for the menu at the desktop's scale, all of that at the largest scale at which it fits.
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "clips.h"
#include "e2e_test.h"
#include "private_xvfb.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

struct ScaleCase {
    int dpi;
    int screenWidth, screenHeight;
    // What the windows are drawn at: the desktop's dpi, or where the menu would not fit the screen at
    // that, the largest whole dpi at which it does.
    int usedDpi;
    int tolerance;  // largest channel gap a resampled pixel may have from the art at twice the size
};
void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << c.dpi << " dpi on " << c.screenWidth << " x " << c.screenHeight;
}

// The reader's hand (xdotool) works on the display DISPLAY names: the private server's, for a while.
class HandOnDisplay {
public:
    explicit HandOnDisplay(const std::string& name) {
        if (const char* now = std::getenv("DISPLAY")) before_ = now;
        setenv("DISPLAY", name.c_str(), 1);
    }
    ~HandOnDisplay() { setenv("DISPLAY", before_.c_str(), 1); }
    HandOnDisplay(const HandOnDisplay&) = delete;
    HandOnDisplay& operator=(const HandOnDisplay&) = delete;

private:
    std::string before_;
};

class DesktopScaleTest : public E2eTest, public ::testing::WithParamInterface<ScaleCase> {
protected:
    void TearDown() override {
        // The program must be gone before its server is.
        if (program) program->kill();
        E2eTest::TearDown();
    }
};

TEST_P(DesktopScaleTest, MenuTakesTheDesktopsScaleAndIsHitWhereItIsDrawn) {
    const ScaleCase& c = GetParam();
    const double scale = c.usedDpi / 96.0;
    // The server keeps its resources when xrdb, its only client so far, disconnects.
    PrivateXvfb server(c.screenWidth, c.screenHeight, {"-noreset"});
    const std::filesystem::path resources = disc.folder().parent_path() / "resources";
    std::ofstream(resources) << "Xft.dpi: " << c.dpi << "\n";
    const ToolResult merged = runTool({E2E_XRDB, "-display", server.name(), "-nocpp", "-merge", resources.string()});
    ASSERT_TRUE(merged.ok()) << merged.output;

    XDisplay screen(server.name().c_str());
    const HandOnDisplay onServer(server.name());
    Hand reader(screen);
    disc.putCommandIni("explorer\r\n");
    disc.putClip(clip({2, 640, 360}));
    program = disc.start(server.name());

    // The intro shows the video at its own size times the scale: it fits the video area at each of these.
    const Rect video{0, 0, static_cast<int>(std::lround(640 * scale)), static_cast<int>(std::lround(360 * scale))};
    std::optional<Rect> shown;
    const bool introAtScale = waitUntil([&] {
        for (WindowId window : screen.windowsTitled(introTitle, program->pid())) {
            const std::optional<Image> intro = screen.capture(window);
            if (intro) shown = litBounds(*intro, {0, 0, intro->width, intro->height});
        }
        return shown && shown->width == video.width && shown->height == video.height;
    });
    EXPECT_TRUE(introAtScale) << "the intro's picture is " << (shown ? toString(*shown) : "not shown") << ", not "
                              << video.width << " x " << video.height;

    std::optional<WindowId> menu;
    waitUntil([&] {
        for (WindowId window : screen.windowsTitled(menuTitle, program->pid()))
            if (screen.viewable(window)) menu = window;
        return menu.has_value();
    });
    ASSERT_TRUE(menu) << "the menu never appeared: " << disc.programOutput();

    // 11955 x 8970 twips at 1440/dpi twips a device pixel, centred in twips.
    const Rect expected{devicePixel((c.screenWidth * 15 / scale - 11955) / 2, scale),
                        devicePixel((c.screenHeight * 15 / scale - 8970) / 2, scale), devicePixel(11955, scale),
                        devicePixel(8970, scale)};
    const std::optional<Geometry> placed = screen.geometry(*menu);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->area, expected) << toString(placed->area);
    // All of it is on the screen, the close button in its top right corner too.
    EXPECT_TRUE(placed->area.x >= 0 && placed->area.y >= 0 && placed->area.x + placed->area.width <= c.screenWidth &&
                placed->area.y + placed->area.height <= c.screenHeight)
        << toString(placed->area) << " is not wholly on the screen";

    const Image twice = menuAtTwiceTheSize();
    long away = 0;
    std::optional<Image> shot;
    const bool drawn = waitUntil([&] {
        shot = screen.capture(*menu);
        if (!shot || shot->width != expected.width || shot->height != expected.height) return false;
        away = pixelsAwayFromTheArt(*shot, twice, scale, c.tolerance);
        // Resampling moves edges by a fraction of a pixel: a few edge pixels may differ more.
        return c.usedDpi == 192 ? away == 0 : away < shot->width * shot->height / 25;
    });
    EXPECT_TRUE(drawn) << away << " pixels differ from the art at twice the size by more than " << c.tolerance;

    // imgA's first and last device pixels light it; the pixel just outside is the hot area around it.
    const Rect barA{devicePixel(4400, scale), devicePixel(5190, scale),
                    devicePixel(7580, scale) - devicePixel(4400, scale),
                    devicePixel(5685, scale) - devicePixel(5190, scale)};
    const Rect inside{barA.x + 4, barA.y + 4, barA.width - 8, barA.height - 8};
    const auto origin = Point{expected.x, expected.y};
    const auto at = [&](Point p) { return Point{origin.x + p.x, origin.y + p.y}; };
    const auto barIsLit = [&] {
        const std::optional<Image> now = screen.capture(*menu);
        return now && blueness(*now, inside) > 40;
    };
    for (Point edge : {Point{barA.x, barA.y}, Point{barA.x + barA.width - 1, barA.y + barA.height - 1}}) {
        SCOPED_TRACE(toString(edge));
        reader.jumpTo(at({barA.x - 1, barA.y + barA.height / 2}));
        EXPECT_TRUE(waitUntil([&] { return !barIsLit(); }));
        reader.jumpTo(at(edge));
        EXPECT_TRUE(waitUntil(barIsLit)) << "imgA is not lit with the pointer on its edge";
    }
    reader.jumpTo(at({barA.x - 1, barA.y}));
    EXPECT_TRUE(waitUntil([&] { return !barIsLit(); })) << "imgA stays lit with the pointer beside it";

    // A click on the close button's last device pixel ends the program.
    reader.jumpTo(at({devicePixel(11910, scale) - 1, devicePixel(410, scale) - 1}));
    reader.click(1);
    const std::optional<int> status = program->waitExit(10s);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(status);
}

INSTANTIATE_TEST_SUITE_P(Scales, DesktopScaleTest,
                         ::testing::Values(ScaleCase{120, 2560, 1600, 120, 48}, ScaleCase{144, 2560, 1600, 144, 48},
                                           ScaleCase{192, 2560, 1600, 192, 0},
                                           // 1594 x 1196 at 192 dpi would overhang this screen.
                                           ScaleCase{192, 1920, 1080, 173, 48}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) {
                             return std::to_string(info.param.dpi) + "DpiOn" + std::to_string(info.param.screenWidth) +
                                    "x" + std::to_string(info.param.screenHeight);
                         });

}  // namespace
}  // namespace e2e

// The intro window: where it appears, what it looks like, and where the video lands in it.
#include <thread>

#include "clips.h"
#include "e2e_test.h"
#include "private_xvfb.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Everything outside `video` must be exactly black, and the lit part must be exactly `video`.
::testing::AssertionResult showsVideoAt(const Image& window, const Rect& video) {
    const std::optional<Rect> lit = litBounds(window, {0, 0, window.width, window.height});
    if (!lit) return ::testing::AssertionFailure() << "nothing is lit in the window";
    if (*lit != video) {
        return ::testing::AssertionFailure() << "the lit area is " << toString(*lit) << ", want " << toString(video);
    }
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            if (!video.contains({x, y}) && (window.at(x, y) & 0xFFFFFF) != 0) {
                return ::testing::AssertionFailure() << "pixel " << toString(Point{x, y}) << " outside the video is "
                                                     << hex(window.at(x, y)) << ", not black";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

class IntroTest : public E2eTest {};

TEST_F(IntroTest, AppearsCentredBorderlessAndPlaysTheSampleIntro) {
    disc.putClip(E2E_SAMPLE_CLIP);
    disc.putCommandIni("explorer\r\n");
    startProgram();
    const std::optional<WindowId> intro = waitForViewable(introTitle);
    ASSERT_TRUE(intro) << "no window titled " << introTitle << " appeared";

    const std::optional<Geometry> place = display->geometry(*intro);
    ASSERT_TRUE(place);
    const Point origin = centredOrigin(display->screen());
    EXPECT_EQ(place->area, (Rect{origin.x, origin.y, layout::windowWidth, layout::windowHeight}))
        << "got " << toString(place->area);
    EXPECT_EQ(place->border, 0);
    EXPECT_TRUE(display->asksForNoDecorations(*intro)) << "the intro window would get a frame from a window manager";
    EXPECT_TRUE(noneViewable(menuTitle)) << "the menu is up while the intro plays";

    const Rect video{76, 127, 640, 360};
    std::optional<Image> first;
    ASSERT_TRUE(waitUntil([&] {
        first = display->capture(*intro);
        return first && showsVideoAt(*first, video);
    })) << (first ? showsVideoAt(*first, video).message() : "no picture of the window")
        << "; saved " << (first ? saveForInspection(*first, "intro-sample") : "");

    std::this_thread::sleep_for(200ms);
    const std::optional<Image> second = display->capture(*intro);
    ASSERT_TRUE(second);
    EXPECT_TRUE(showsVideoAt(*second, video));
    EXPECT_GT(compare(first->crop(video), second->crop(video)).count, 0) << "the video does not move";
}

// A slideshow of one picture standing six seconds, with a silent sound track as long or none.
class SlideshowIntroTest : public E2eTest, public ::testing::WithParamInterface<bool> {};

// The last picture stands its ten seconds before the menu comes, not a frame's length.
TEST_P(SlideshowIntroTest, HoldsItsLastPictureToTheClipsEnd) {
    const bool silence = GetParam();
    const std::string clip = (disc.folder() / "slides.avi").string();
    std::vector<std::string> make = {E2E_FFMPEG, "-hide_banner", "-loglevel",
                                     "error",    "-y",           "-f",
                                     "lavfi",    "-i",           "color=c=0xC04040:s=320x240:r=1/10:d=10"};
    if (silence) make.insert(make.end(), {"-f", "lavfi", "-i", "anullsrc=r=22050:cl=mono:d=10", "-c:a", "pcm_s16le"});
    make.insert(make.end(), {"-c:v", "mjpeg", "-q:v", "3", clip});
    const ToolResult made = runTool(make);
    ASSERT_TRUE(made.ok()) << made.output;
    std::filesystem::rename(clip, disc.onDisc("velk.avi"));
    disc.putCommandIni("explorer\r\n");
    startProgram();
    const std::optional<WindowId> intro = waitForViewable(introTitle);
    ASSERT_TRUE(intro) << "no window titled " << introTitle << " appeared";
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<Image> shown = display->capture(*intro);
        return shown && litBounds(*shown, {0, 0, shown->width, shown->height});
    })) << "the picture never showed";
    // Well inside the picture's ten seconds, however late its showing was seen.
    std::this_thread::sleep_for(4s);
    EXPECT_TRUE(noneViewable(menuTitle)) << "the menu came before the last picture's end";
    EXPECT_TRUE(display->viewable(*intro));
    EXPECT_TRUE(waitForViewable(menuTitle, 15s)) << "no menu after the slideshow";
}

INSTANTIATE_TEST_SUITE_P(Sound, SlideshowIntroTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "SilentTrack" : "NoSound"); });

struct LayoutCase {
    const char* name;
    ClipShape clip;
    Rect video;  // where the picture must land in the window
};

// Names the case in gtest's messages instead of dumping its bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class IntroLayoutTest : public E2eTest, public ::testing::WithParamInterface<LayoutCase> {};

// Centred in the area below the top strip and left of the right strip, scaled down to fit when
// larger and never scaled up; an odd pixel of slack goes to the right and the bottom.
TEST_P(IntroLayoutTest, VideoLandsCentredInItsArea) {
    const LayoutCase& c = GetParam();
    disc.putClip(clip(c.clip));
    disc.putCommandIni("explorer\r\n");
    startProgram();
    const std::optional<WindowId> intro = waitForViewable(introTitle);
    ASSERT_TRUE(intro);
    std::optional<Image> shot;
    const bool landed = waitUntil([&] {
        shot = display->capture(*intro);
        return shot && showsVideoAt(*shot, c.video);
    });
    EXPECT_TRUE(landed) << (shot ? showsVideoAt(*shot, c.video).message() : "no picture of the window") << "; saved "
                        << (shot ? saveForInspection(*shot, std::string("intro-") + c.name) : "");
}

INSTANTIATE_TEST_SUITE_P(Clips, IntroLayoutTest,
                         ::testing::Values(LayoutCase{"SampleSize", {2, 640, 360}, {76, 127, 640, 360}},
                                           LayoutCase{"Small", {2, 320, 180}, {236, 217, 320, 180}},
                                           LayoutCase{"TwiceTheArea", {2, 1586, 1164}, {0, 16, 793, 582}},
                                           LayoutCase{"TallAndNarrow", {2, 400, 1164}, {296, 16, 200, 582}}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

struct ScreenCase {
    int width;
    int height;
    Point origin;
};

// Names the case in gtest's messages instead of dumping its bytes.
void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.width << "x" << c.height; }

class CentringTest : public E2eTest, public ::testing::WithParamInterface<ScreenCase> {};

// Both windows land on the same centred place, worked out in twips and rounded half up.
TEST_P(CentringTest, BothWindowsAreCentredOnTheScreen) {
    const ScreenCase& c = GetParam();
    if (!programUnderTest().seesEachServersScreen) {
        GTEST_SKIP() << "the program sees its session's screen, not this server's: each screen size needs a session "
                        "of its own";
    }
    PrivateXvfb server(c.width, c.height);
    // The program must be gone before its server is.
    struct EndProgramFirst {
        std::unique_ptr<Process>& program;
        ~EndProgramFirst() {
            if (program) program->kill();
        }
    } endProgramFirst{program};
    XDisplay screen(server.name().c_str());
    disc.putClip(clip({2, 640, 360}));
    disc.putCommandIni("explorer\r\n");
    program = disc.start(server.name());

    const Rect want{c.origin.x, c.origin.y, layout::windowWidth, layout::windowHeight};
    for (const char* title : {introTitle, menuTitle}) {
        std::optional<Rect> shown;
        waitUntil([&] {
            for (WindowId window : screen.windowsTitled(title, program->pid())) {
                const std::optional<Geometry> place = screen.geometry(window);
                if (screen.viewable(window) && place) shown = place->area;
            }
            return shown.has_value();
        });
        ASSERT_TRUE(shown) << title << " never appeared";
        EXPECT_EQ(*shown, want) << title << " is at " << toString(*shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, CentringTest,
                         ::testing::Values(ScreenCase{1024, 768, {114, 85}}, ScreenCase{1280, 1024, {242, 213}},
                                           ScreenCase{800, 600, {2, 1}}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace e2e

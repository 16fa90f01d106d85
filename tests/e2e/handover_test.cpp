// From the intro to the menu: when the clip ends, or at once when there is no clip to play.

#include "clips.h"
#include "e2e_test.h"
#include "map_watch.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

class HandOverTest : public E2eTest {};

TEST_F(HandOverTest, MenuTakesTheIntrosPlaceWhenTheClipEnds) {
    disc.putClip(clip({1, 640, 360}));
    disc.putCommandIni("explorer\r\n");
    startProgram();
    const std::optional<WindowId> intro = waitForViewable(introTitle);
    ASSERT_TRUE(intro) << "the intro never appeared";
    const std::optional<Geometry> introPlace = display->geometry(*intro);
    ASSERT_TRUE(introPlace);

    const std::optional<WindowId> menu = waitForViewable(menuTitle);
    ASSERT_TRUE(menu) << "the menu never appeared after a one-second clip";
    EXPECT_TRUE(waitUntil([&] { return noneViewable(introTitle); })) << "the intro stays up beside the menu";
    const std::optional<Geometry> menuPlace = display->geometry(*menu);
    ASSERT_TRUE(menuPlace);
    EXPECT_EQ(menuPlace->area, introPlace->area) << "menu at " << toString(menuPlace->area);
    EXPECT_EQ(menuPlace->border, 0);
    EXPECT_TRUE(display->asksForNoDecorations(*menu)) << "the menu window would get a frame from a window manager";
    EXPECT_TRUE(program->running()) << describeStatus(program->waitExit(0ms));
}

// The reader clicks on the intro where the menu's first button will be, pressing before the menu
// appears and letting go after: that was meant for the intro, and starts nothing on the menu.
TEST_F(HandOverTest, ClickBegunOnTheIntroStartsNothingOnTheMenu) {
    disc.putClip(clip({2, 640, 360}));
    disc.putCommandIni("explorer\r\n");
    startProgram();
    const std::optional<WindowId> intro = waitForViewable(introTitle);
    ASSERT_TRUE(intro) << "the intro never appeared";
    const Point onFirstButton = layout::buttons.at(0).rect.centre();
    hand->moveAlong({{onScreen(*intro, onFirstButton)}});
    hand->press(1);
    const std::optional<WindowId> menu = waitForViewable(menuTitle);
    hand->release(1);
    ASSERT_TRUE(menu) << "the menu never appeared";
    EXPECT_TRUE(launchesSettledAt(0).empty()) << toString(disc.launches());
    EXPECT_TRUE(program->running()) << describeStatus(program->waitExit(0ms));
}

// The reader holds a key down on the intro and lets it go once the menu is there: the release
// belongs to a press the menu never saw, and starts nothing.
TEST_F(HandOverTest, KeyHeldAcrossTheHandOverStartsNothing) {
    disc.putClip(clip({2, 640, 360}));
    disc.putCommandIni("explorer\r\n");
    startProgram();
    const std::optional<WindowId> intro = waitForViewable(introTitle);
    ASSERT_TRUE(intro) << "the intro never appeared";
    hand->focus(*intro);
    display->setKeyDown("Return", true);
    const std::optional<WindowId> menu = waitForViewable(menuTitle);
    ASSERT_TRUE(menu) << "the menu never appeared";
    hand->focus(*menu);
    display->setKeyDown("Return", false);
    EXPECT_TRUE(launchesSettledAt(0).empty()) << toString(disc.launches());
    EXPECT_TRUE(program->running()) << describeStatus(program->waitExit(0ms));
}

// Without an intro the program knows at once that there is nothing to play: the menu comes, and the
// intro's window never reaches the screen, not even as a black window for a moment before the menu.
TEST_F(HandOverTest, WithoutAnIntroItsWindowIsNeverShown) {
    MapWatch maps;
    disc.putCommandIni("explorer\r\n");
    startProgram();
    const std::optional<WindowId> menu = waitForViewable(menuTitle);
    ASSERT_TRUE(menu) << "the menu never appeared";
    ASSERT_TRUE(maps.sawTitled(*display, menuTitle)) << "the watch heard no window mapped";
    EXPECT_FALSE(maps.sawTitled(*display, introTitle)) << "the intro's window was shown before the menu";
    EXPECT_TRUE(program->running()) << describeStatus(program->waitExit(0ms));
}

struct BrokenClip {
    const char* name;
    bool present;
    std::string bytes;
};

// Names the case in gtest's messages instead of dumping its bytes.
void PrintTo(const BrokenClip& c, std::ostream* out) { *out << c.name; }

class UnplayableClipTest : public E2eTest, public ::testing::WithParamInterface<BrokenClip> {};

// A disc whose intro cannot be played still reaches its menu, and says nothing about it.
TEST_P(UnplayableClipTest, MenuComesUpAnyway) {
    const BrokenClip& c = GetParam();
    if (c.present) disc.putFile("velk.avi", c.bytes);
    disc.putCommandIni("explorer\r\n");
    startProgram();
    const std::optional<WindowId> menu = waitForViewable(menuTitle, 8s);
    ASSERT_TRUE(menu) << "no menu within a few seconds";
    EXPECT_TRUE(waitUntil([&] { return noneViewable(introTitle); }, 8s)) << "the intro stays up beside the menu";
    EXPECT_TRUE(noneViewable(errorTitle)) << "an error box came up";
    EXPECT_TRUE(program->running()) << describeStatus(program->waitExit(0ms));
}

INSTANTIATE_TEST_SUITE_P(
    Clips, UnplayableClipTest,
    ::testing::Values(BrokenClip{"Missing", false, ""}, BrokenClip{"Empty", true, ""},
                      BrokenClip{"NotAVideo", true, "This is a text file that was given the clip's name.\n"},
                      BrokenClip{"RiffHeaderOnly", true, std::string("RIFF\x10\0\0\0AVI LIST\0\0\0\0", 20)},
                      BrokenClip{"CutShort", true, headOfSampleClip()}),
    [](const ::testing::TestParamInfo<BrokenClip>& info) { return std::string(info.param.name); });

#ifdef E2E_NO_PLAYER_SHIM
// Without the libraries to play it, a good intro is skipped the way an unplayable one is.
TEST_F(E2eTest, WithoutAPlayerTheMenuComesUpAnyway) {
    disc.putClip(E2E_SAMPLE_CLIP);
    disc.putCommandIni("explorer\r\n");
    program = disc.start({.env = {{"LD_PRELOAD", E2E_NO_PLAYER_SHIM}}});
    // Sooner than the four-second clip could have played to its end.
    const std::optional<WindowId> menu = waitForViewable(menuTitle, 3s);
    ASSERT_TRUE(menu) << "no menu before the clip would have ended";
    EXPECT_TRUE(waitUntil([&] { return noneViewable(introTitle); }, 8s)) << "the intro stays up beside the menu";
    EXPECT_TRUE(noneViewable(errorTitle)) << "an error box came up";
    EXPECT_TRUE(program->running()) << describeStatus(program->waitExit(0ms));
}
#endif

}  // namespace
}  // namespace e2e

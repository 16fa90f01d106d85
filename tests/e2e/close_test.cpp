// The window system's close on the window the reader sees, intro or menu: the program ends as the
// menu's close button ends it, and nothing is started, not even by the keys of an Alt+F4.
#include <sys/wait.h>

#include "clips.h"
#include "e2e_test.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

enum class Shown { intro, menu };
enum class Close {
    windowManager,  // WM_DELETE_WINDOW, as a window manager sends for its close button or Alt+F4
    altF4           // the keys themselves, which Windows turns into a close of the focused window
};

struct CloseCase {
    const char* name;
    Shown shown;
    Close close;
};

class CloseTest : public E2eTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, EndsTheProgramAndStartsNothing) {
    const CloseCase& c = GetParam();
    // Without a window manager nothing on Linux turns Alt+F4 into a close: there the window
    // manager's own message is the close, as the other case sends it.
    if (c.close == Close::altF4 && programUnderTest().runner.empty()) GTEST_SKIP() << "a window manager's key";
    disc.putStandIn("content/run.exe");
    disc.putCommandIni("content\\run.exe\r\n");
    std::optional<WindowId> window;
    if (c.shown == Shown::intro) {
        disc.putClip(clip({20, 320, 240}));
        startProgram();
        window = waitForViewable(introTitle);
    } else {
        window = startAtMenu();
    }
    ASSERT_TRUE(window) << "the window to close never appeared";

    if (c.close == Close::altF4) {
        hand->focus(*window);
        display->setKeyDown("Alt_L", true);
        display->pressKey("F4");
        display->setKeyDown("Alt_L", false);
    } else {
        display->askToClose(*window);
    }
    const std::optional<int> status = program->waitExit(10s);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(status);
    EXPECT_TRUE(launchesSettledAt(0).empty()) << toString(disc.launches());
}

INSTANTIATE_TEST_SUITE_P(Windows, CloseTest,
                         ::testing::Values(CloseCase{"IntroByTheWindowManager", Shown::intro, Close::windowManager},
                                           CloseCase{"IntroByAltF4", Shown::intro, Close::altF4},
                                           CloseCase{"MenuByTheWindowManager", Shown::menu, Close::windowManager},
                                           CloseCase{"MenuByAltF4", Shown::menu, Close::altF4}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e

// The Windows program's error box: the system's message box, over the menu, for a disc without
// command.ini. Enter closes it, the program ends with status 1, and the text also reaches the
// error output, which Wine passes through from the Unix side.
#include <sys/wait.h>

#include "e2e_test.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

class WineErrorBoxTest : public E2eTest {};

TEST_F(WineErrorBoxTest, MissingCommandIniShowsTheSystemBoxOverTheMenuAndEndsWithStatus1) {
    const std::optional<WindowId> menu = startAtMenu();
    ASSERT_TRUE(menu);
    releaseKeyOn(*menu, "a");

    const std::optional<WindowId> box = waitForViewable(errorTitle);
    ASSERT_TRUE(box) << "no message box titled " << errorTitle << ": " << disc.programOutput();
    const std::optional<Geometry> boxPlace = display->geometry(*box);
    const std::optional<Geometry> menuPlace = display->geometry(*menu);
    ASSERT_TRUE(boxPlace && menuPlace);
    EXPECT_TRUE(menuPlace->area.contains(boxPlace->area.centre()))
        << "the box at " << toString(boxPlace->area) << " is not over the menu at " << toString(menuPlace->area);
    EXPECT_TRUE(display->viewable(*menu)) << "the menu went away under the box";
    EXPECT_TRUE(program->running()) << "the program did not wait for the reader to read the error: "
                                    << describeStatus(program->waitExit(0ms));

    hand->focus(*box);
    hand->pressKey("Return");
    const std::optional<int> status = program->waitExit(15s);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << describeStatus(status);
    EXPECT_TRUE(noneViewable(errorTitle) && noneViewable(menuTitle)) << "a window outlived the program";
    const std::string text = "Run-time error '53':\n\nFile not found: " + windowsPath(disc.folder() / "command.ini");
    EXPECT_NE(disc.programOutput().find("discmenu: " + text + "\n"), std::string::npos) << "the error output holds:\n"
                                                                                        << disc.programOutput();
    EXPECT_TRUE(launchesSettledAt(0).empty()) << toString(disc.launches());
}

}  // namespace
}  // namespace e2e

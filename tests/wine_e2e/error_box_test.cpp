// The Windows program's error box: the system's message box, over the menu, for a disc without
// command.ini. Enter closes it, the program ends with status 1, and the text also reaches the
// error output, which Wine passes through from the Unix side.
#include <sys/wait.h>

#include <thread>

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

// Wine takes the user's interface language from the Unix locale, as a Chinese Windows sets it: the
// box and the error output speak Chinese, with the same number and the same exit status. The box's
// text is drawn with a CJK font Wine finds through fontconfig, so its message area holds dark pixels.
TEST_F(WineErrorBoxTest, AChineseDesktopReadsTheErrorInChinese) {
    program = disc.start(
        Disc::StartOptions{.env = {{"LANG", "zh_CN.UTF-8"}}, .unset = {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}});
    const std::optional<WindowId> menu = waitForViewable(menuTitle);
    ASSERT_TRUE(menu) << "the menu never appeared: " << disc.programOutput();
    releaseKeyOn(*menu, "a");
    const std::optional<WindowId> box = waitForViewable(errorTitle);
    ASSERT_TRUE(box) << "no message box titled " << errorTitle << ": " << disc.programOutput();
    std::this_thread::sleep_for(300ms);  // a moment for Wine to draw what it mapped
    const std::optional<Image> shown = display->capture(*box);
    ASSERT_TRUE(shown);
    long darkPixels = 0;
    for (int y = 30; y < shown->height - 50; ++y) {
        for (int x = 0; x < shown->width; ++x) {
            const std::uint32_t pixel = shown->at(x, y);
            darkPixels += (pixel >> 16 & 0xFF) < 96 && (pixel >> 8 & 0xFF) < 96 && (pixel & 0xFF) < 96;
        }
    }
    EXPECT_GT(darkPixels, 200) << "no text in the box";

    hand->focus(*box);
    hand->pressKey("Return");
    const std::optional<int> status = program->waitExit(15s);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << describeStatus(status);
    const std::string text = "运行时错误 '53':\n\n文件未找到：" + windowsPath(disc.folder() / "command.ini");
    EXPECT_NE(disc.programOutput().find(text), std::string::npos) << "the error output holds:\n"
                                                                  << disc.programOutput();
}

}  // namespace
}  // namespace e2e

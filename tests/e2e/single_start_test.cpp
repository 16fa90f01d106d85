// The program starts once per disc: AutoPlay's prompt and a double-click, or two double-clicks,
// leave one program on the screen, brought to the front, and never a second intro with its sound.
// A start that died leaves nothing behind, one that answers nothing is not waited for, and a second
// disc runs beside the first.
#include <sys/wait.h>

#include <chrono>

#include "clips.h"
#include "e2e_test.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

enum class Shown { intro, menu };

struct LaterStartCase {
    const char* name;
    Shown shown;
};

class LaterStartTest : public E2eTest, public ::testing::WithParamInterface<LaterStartCase> {
protected:
    // The disc's program on the screen, showing its intro or its menu.
    std::optional<WindowId> startShowing(Shown shown) {
        if (shown == Shown::menu) return startAtMenu();
        disc.putClip(clip({20, 320, 240}));
        startProgram();
        return waitForViewable(introTitle);
    }
};

// Whether any window of the process is on the screen.
bool showsAWindow(XDisplay& display, pid_t pid) {
    for (const char* title : {introTitle, menuTitle, errorTitle}) {
        for (WindowId window : display.windowsTitled(title, pid)) {
            if (display.viewable(window)) return true;
        }
    }
    return false;
}

// A later start that hands over to the running one: it ends with status 0, never having shown a window.
void expectEndsWithStatus0ShowingNothing(XDisplay& display, Process& later) {
    bool showedAWindow = false;
    EXPECT_TRUE(waitUntil(
        [&] {
            showedAWindow = showedAWindow || showsAWindow(display, later.pid());
            return !later.running();
        },
        30s))
        << "the later start is still running";
    const std::optional<int> status = later.waitExit(1s);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(status);
    EXPECT_FALSE(showedAWindow);
}

TEST_P(LaterStartTest, EndsAtOnceAndBringsTheRunningWindowToTheFront) {
    const Shown shown = GetParam().shown;
    const std::optional<WindowId> running = startShowing(shown);
    ASSERT_TRUE(running) << "the first start's window never appeared";
    const std::optional<Geometry> place = display->geometry(*running);
    ASSERT_TRUE(place);
    // Another program's window, opened since, lies over the running one. A window just shown may still come forward
    // once (Wine raises a window it activates a moment after mapping it), so the cover is raised again until the
    // running window has stayed behind it for a while.
    const WindowId cover = display->showCover(place->area);
    auto behindSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil([&] {
        if (display->inFront(*running)) {
            display->raise(cover);
            behindSince = std::chrono::steady_clock::now();
        }
        return std::chrono::steady_clock::now() - behindSince > 300ms;
    })) << "the running window kept coming in front of another program's";

    expectEndsWithStatus0ShowingNothing(*display, *disc.start());

    EXPECT_TRUE(waitUntil([&] { return display->inFront(*running); })) << "the running window stayed behind";
    EXPECT_TRUE(program->running());
    const std::string title = shown == Shown::intro ? introTitle : menuTitle;
    int viewable = 0;
    for (WindowId window : display->windowsTitled(title)) viewable += display->viewable(window) ? 1 : 0;
    EXPECT_EQ(viewable, 1) << "windows titled " << title << " on the screen";
    display->destroy(cover);
}

INSTANTIATE_TEST_SUITE_P(Shown, LaterStartTest,
                         ::testing::Values(LaterStartCase{"DuringTheIntro", Shown::intro},
                                           LaterStartCase{"AtTheMenu", Shown::menu}),
                         [](const ::testing::TestParamInfo<LaterStartCase>& info) {
                             return std::string(info.param.name);
                         });

class SingleStartTest : public E2eTest {};

TEST_F(SingleStartTest, AStartKilledOutrightLeavesNothingThatStopsTheNext) {
    disc.putClip(clip({20, 320, 240}));
    startProgram();
    ASSERT_TRUE(waitForViewable(introTitle)) << "the first start's intro never appeared";
    program->kill();
    ASSERT_TRUE(waitUntil([&] { return noneViewable(introTitle); }));

    startProgram();
    EXPECT_TRUE(waitForViewable(introTitle)) << "the next start showed no intro";
    EXPECT_TRUE(program->running());
}

// A running start that answers nothing (stopped here) does not swallow the reader's double-click: the
// later start shows its own window, and the start after that comes to it.
TEST_F(SingleStartTest, ALaterStartRunsWhenTheRunningOneGivesNoAnswer) {
    ASSERT_TRUE(startAtMenu()) << "the first start's menu never appeared";
    program->stop();

    const std::unique_ptr<Process> later = disc.start();
    EXPECT_TRUE(waitUntil([&] { return showsAWindow(*display, later->pid()) || !later->running(); }, 30s));
    EXPECT_TRUE(showsAWindow(*display, later->pid())) << "the later start showed nothing";
    EXPECT_TRUE(later->running()) << describeStatus(later->waitExit(0ms));

    expectEndsWithStatus0ShowingNothing(*display, *disc.start());
    EXPECT_TRUE(later->running());
}

TEST_F(SingleStartTest, ASecondDiscRunsBesideTheFirst) {
    disc.putClip(clip({20, 320, 240}));
    startProgram();
    ASSERT_TRUE(waitForViewable(introTitle)) << "the first disc's intro never appeared";

    Disc second;
    second.putClip(clip({20, 320, 240}));
    const std::unique_ptr<Process> other = second.start();
    EXPECT_TRUE(waitUntil([&] { return showsAWindow(*display, other->pid()); }))
        << "the second disc's program showed nothing";
    EXPECT_TRUE(other->running());
    EXPECT_TRUE(program->running());
}

}  // namespace
}  // namespace e2e

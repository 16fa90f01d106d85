#include "e2e_test.h"

#include <cstdlib>
#include <thread>

namespace e2e {

Point centredOrigin(const Rect& screen) {
    const auto centre = [](int screenPixels, int windowTwips) {
        const int twice = screenPixels * 15 - windowTwips;  // twice the offset, in twips
        return (twice + 15) / 30;                           // halved, to pixels, half up
    };
    return {centre(screen.width, 11955), centre(screen.height, 8970)};
}

void E2eTest::SetUp() {
    const char* name = std::getenv("DISPLAY");
    ASSERT_TRUE(name != nullptr && *name != '\0')
        << "DISPLAY is not set: these tests drive the real program on an X display. Start one, e.g.\n"
           "  Xvfb :57 -screen 0 1024x768x24 -nolisten tcp &  export DISPLAY=:57\n"
           "and run them again.";
    // One connection stays open for the whole run: an X server resets itself whenever its last
    // client leaves, and connections made during the reset fail.
    static std::unique_ptr<XDisplay> shared;
    if (!shared) {
        try {
            shared = std::make_unique<XDisplay>();
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
    }
    display = shared.get();
    hand = std::make_unique<Hand>(*display);
    // Every test starts with the pointer off the program's windows.
    hand->jumpTo({1, 1});
}

void E2eTest::TearDown() {
    if (!program) return;
    program->kill();
    if (HasFailure()) {
        std::cout << "program output:\n" << disc.programOutput() << "\nlaunches: " << toString(disc.launches()) << "\n";
    }
}

void E2eTest::startProgram() { program = disc.start(); }

std::optional<WindowId> E2eTest::waitForViewable(const std::string& title, std::chrono::milliseconds limit) {
    std::optional<WindowId> found;
    waitUntil(
        [&] {
            for (WindowId window : display->windowsTitled(title, program ? program->pid() : 0)) {
                if (display->viewable(window)) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        limit);
    return found;
}

bool E2eTest::noneViewable(const std::string& title) {
    for (WindowId window : display->windowsTitled(title, program ? program->pid() : 0)) {
        if (display->viewable(window)) return false;
    }
    return true;
}

std::optional<WindowId> E2eTest::startAtMenu() {
    startProgram();
    const std::optional<WindowId> menu = waitForViewable(menuTitle);
    EXPECT_TRUE(menu) << "the menu never appeared";
    return menu;
}

Point E2eTest::onScreen(WindowId window, Point inWindow) {
    const std::optional<Geometry> place = display->geometry(window);
    if (!place) return inWindow;
    return {place->area.x + inWindow.x, place->area.y + inWindow.y};
}

::testing::AssertionResult E2eTest::clickButton(WindowId menu, int button, int clicks) {
    const Point target = layout::buttons.at(static_cast<std::size_t>(button)).rect.centre();
    for (int click = 0; click < clicks; ++click) {
        hand->moveAlong({{onScreen(menu, {100, 300})}, {onScreen(menu, target)}});
        hand->click(1);
        if (click + 1 == clicks) break;
        if (!waitUntil([&] { return disc.launches().size() > static_cast<std::size_t>(click); })) {
            return ::testing::AssertionFailure() << "click " << click + 1 << " started nothing";
        }
        // Two clicks, not a double-click: a double-click on a button acts once.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    return ::testing::AssertionSuccess();
}

void E2eTest::releaseKeyOn(WindowId menu, const std::string& key) {
    hand->moveAlong({{onScreen(menu, {100, 500})}});
    hand->focus(menu);
    hand->pressKey(key);
}

std::vector<Launch> E2eTest::launchesSettledAt(std::size_t count) {
    waitUntil([&] { return disc.launches().size() >= count; });
    // Starting is detached, so a launch too many could still be on its way.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return disc.launches();
}

}  // namespace e2e

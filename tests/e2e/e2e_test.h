#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "artwork.h"
#include "disc.h"
#include "pointer.h"
#include "process.h"
#include "x_display.h"

namespace e2e {

inline constexpr const char* introTitle = "Quorin光盘";
inline constexpr const char* menuTitle = "Form1";
inline constexpr const char* errorTitle = "discmenu";

// Where a 797 x 598 window centred on a screen of that size lands: the program centres in
// twips, 15 to the pixel, and the result rounds half up.
Point centredOrigin(const Rect& screen);

// The ground every end-to-end test stands on: the display, the reader's hand, a fresh disc, and
// the program started from it, which never outlives the test.
class E2eTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void startProgram();
    // The program's window with that title once it is on the screen.
    std::optional<WindowId> waitForViewable(const std::string& title,
                                            std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Whether no window of the program with that title is on the screen.
    bool noneViewable(const std::string& title);
    // Starts the program on a disc with no clip and waits for the menu, painted as it first
    // appears; fails the test when it does not.
    std::optional<WindowId> startAtMenu();
    Point onScreen(WindowId window, Point inWindow);
    // Moves the pointer onto the button (0 = imgA) from the bare background and clicks it, `clicks`
    // times; each click but the last must start something, and the next waits past a double-click.
    ::testing::AssertionResult clickButton(WindowId menu, int button, int clicks = 1);
    // Releases a key on the menu with the pointer on its bare background and the menu focused.
    void releaseKeyOn(WindowId menu, const std::string& key);
    // Waits until the record holds `count` launches, and a little longer to see that no more come.
    std::vector<Launch> launchesSettledAt(std::size_t count);

    XDisplay* display = nullptr;
    std::unique_ptr<Hand> hand;
    Disc disc;
    std::unique_ptr<Process> program;
};

}  // namespace e2e

#pragma once

#include <string>
#include <vector>

#include "image.h"
#include "x_display.h"

namespace e2e {

// One stop of a pointer path, in screen coordinates. A person's hand passes through the points on
// the way, so the pointer gets there in `steps` even moves; one step is a flick, which the window
// system reports as a single motion straight to the target.
struct Stop {
    Point at;
    int steps = 6;
};

// The reader's hand: pointer and keyboard, through xdotool's synthetic input.
class Hand {
public:
    explicit Hand(XDisplay& display) : display_(display) {}

    void jumpTo(Point screen);
    void moveAlong(const std::vector<Stop>& path);
    void click(int button);
    void press(int button);
    void release(int button);
    void pressKey(const std::string& key);
    // Gives the window the keyboard focus, as a window manager does for a window that comes up or
    // is clicked; a bare X server leaves the focus wherever the pointer is.
    void focus(WindowId window);
    // Sends the key to one window directly, wherever the focus is.
    void pressKeyIn(WindowId window, const std::string& key);

private:
    XDisplay& display_;
};

}  // namespace e2e

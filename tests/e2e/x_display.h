#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "image.h"

namespace e2e {

using WindowId = unsigned long;

// A window's place on the screen: its inside, in root coordinates, and the border around it.
struct Geometry {
    Rect area;
    int border = 0;
};

// The tests' own connection to the display, for looking at windows the way a window manager or a
// screenshot tool would.
class XDisplay {
public:
    // nullptr means $DISPLAY. Throws std::runtime_error when the display cannot be opened.
    explicit XDisplay(const char* name = nullptr);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    Rect screen() const;

    // Every window titled `title`, mapped or not, anywhere in the tree. With `pid` set, windows that
    // name their process must name that one or one in the process group it leads: the tests start
    // each program as the leader of a group of its own, and whatever it hands its work to (a loader
    // that starts the program as another process, a helper showing its message box) stays in it.
    std::vector<WindowId> windowsTitled(const std::string& title, pid_t pid = 0);
    std::string title(WindowId window);
    // A text property as the window stores it: its type's name and its bytes.
    struct StoredText {
        std::string type;
        std::string bytes;
    };
    std::optional<StoredText> storedText(WindowId window, const char* name);
    // WM_NAME as libX11 reads it back, as UTF-8, for a program in a UTF-8 locale (`locale`): what window managers
    // and xprop show. Nothing when libX11 cannot read it whole.
    std::optional<std::string> nameAsXlibReadsIt(WindowId window, const char* locale = "C.UTF-8");
    std::optional<Geometry> geometry(WindowId window);
    bool viewable(WindowId window);
    // The window asks for no frame: Motif hints with decorations requested and none given.
    bool asksForNoDecorations(WindowId window);

    // What the screen shows inside the window (or the part `area` of it), as a person sees it.
    std::optional<Image> capture(WindowId window);
    std::optional<Image> capture(WindowId window, const Rect& area);
    Point pointer();
    // Input on this display without xdotool, which only reaches $DISPLAY: gives a window the
    // keyboard focus as a window manager would, and presses and releases a key (an X keysym name
    // such as "Return") through XTest.
    void focus(WindowId window);
    void pressKey(const std::string& keysymName);
    // One half of a key stroke, to hold a key down across something and let it go after.
    void setKeyDown(const std::string& keysymName, bool down);
    // Whether nothing shown on the screen lies over any part of the window: of the top-level windows
    // that overlap it, its own is the top-most.
    bool inFront(WindowId window);
    // A plain window of the test's own over `area`, shown in front of everything else, as another
    // program's window the reader opened later would be.
    WindowId showCover(const Rect& area);
    // Puts a window of ours in front of every other.
    void raise(WindowId window);
    void destroy(WindowId window);

    // Asks the window to close as a window manager does for its close button or Alt+F4: the
    // WM_DELETE_WINDOW message of the ICCCM.
    void askToClose(WindowId window);

private:
    std::optional<std::string> textProperty(WindowId window, const char* name, const char* type);
    Display* display_;
};

// Polls `done` every 20 ms until it holds or `limit` passes; returns whether it held.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace e2e

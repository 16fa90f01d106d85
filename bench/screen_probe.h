#pragma once

// Watching an X display from outside: which top-level windows a process maps, where they are, and
// what pixels are on the screen in a rectangle. Pixels are read from the root window, so they are
// what a person would see, whatever the program believes it drew.

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace bench {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// A display to run the programs on: $DISPLAY when set; otherwise an Xvfb of our own on a free
// number, stopped again when this object goes.
class VirtualScreen {
public:
    VirtualScreen();
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    bool ok() const { return !name_.empty(); }
    const std::string& name() const { return name_; }
    bool ownServer() const { return server_ > 0; }

private:
    std::string name_;
    pid_t server_ = -1;
};

// One top-level window as the X server knows it.
struct WindowInfo {
    Window id = 0;
    pid_t pid = 0;  // from _NET_WM_PID; 0 when unset
    std::string title;
    Rect bounds;  // in root coordinates
    bool viewable = false;
};

class ScreenProbe {
public:
    explicit ScreenProbe(const std::string& displayName);
    ~ScreenProbe();
    ScreenProbe(const ScreenProbe&) = delete;
    ScreenProbe& operator=(const ScreenProbe&) = delete;

    bool ok() const { return display_ != nullptr; }
    Display* display() const { return display_; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    bool sharedMemory() const { return shmImage_ != nullptr; }

    // Top-level window events (map, unmap, move) arrive from here on; see nextEvent().
    void watchTopLevel();
    // The next queued event without waiting.
    std::optional<XEvent> nextEvent();

    std::optional<WindowInfo> describe(Window window);
    // The viewable window of process `pid` with this title (any title when empty) among the
    // root's children and their children, the latter being where a window manager puts them.
    std::optional<WindowInfo> findWindow(pid_t pid, const std::string& title);

    // Reads the screen pixels in `rect` (clipped to the screen) as 0x00RRGGBB. The result stays
    // valid until the next grab. Returns false when nothing could be read.
    struct Pixels {
        const std::uint32_t* data = nullptr;
        int width = 0, height = 0, stride = 0;  // stride in pixels
        Rect where;
        std::uint32_t at(int x, int y) const { return data[static_cast<std::size_t>(y) * stride + x]; }
    };
    bool grab(Rect rect, Pixels& out);

private:
    Display* display_ = nullptr;
    Window root_ = 0;
    int width_ = 0, height_ = 0;
    Atom netWmPid_ = 0, netWmName_ = 0, utf8_ = 0;
    XShmSegmentInfo shm_{};
    XImage* shmImage_ = nullptr;
    XImage* plainImage_ = nullptr;
};

// A pixel a person would not call black: some channel above a small threshold, so that the
// noise of colour conversion on a black area does not count.
inline bool notBlack(std::uint32_t pixel) {
    constexpr std::uint32_t threshold = 16;
    return ((pixel >> 16) & 0xff) > threshold || ((pixel >> 8) & 0xff) > threshold || (pixel & 0xff) > threshold;
}

bool anyNotBlack(const ScreenProbe::Pixels& pixels);
// Fraction of the pixels that are not black, leaving out those inside `exclude` (root coordinates).
// Looks at every `step`-th pixel of every `step`-th row: the probe shares the processor with the
// program it watches, and a sample says as much about "is this window drawn" as every pixel does.
double notBlackFraction(const ScreenProbe::Pixels& pixels, const Rect& exclude, int step = 3);
std::uint64_t contentHash(const ScreenProbe::Pixels& pixels);

}  // namespace bench

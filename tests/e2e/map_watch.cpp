#include "map_watch.h"

#include <stdexcept>

namespace e2e {

MapWatch::MapWatch() : display_(XOpenDisplay(nullptr)) {
    if (!display_) throw std::runtime_error("cannot open the X display $DISPLAY to watch it");
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    // The selection holds from here on: a window mapped after this returns is heard of.
    XSync(display_, False);
}

MapWatch::~MapWatch() { XCloseDisplay(display_); }

const std::vector<WindowId>& MapWatch::mapped() {
    XSync(display_, False);
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == MapNotify) mapped_.push_back(event.xmap.window);
    }
    return mapped_;
}

bool MapWatch::sawTitled(XDisplay& display, const std::string& title) {
    for (WindowId window : mapped()) {
        if (display.title(window) == title) return true;
    }
    return false;
}

}  // namespace e2e

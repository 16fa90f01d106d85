#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "x_display.h"

namespace e2e {

// Every top-level window put on the screen from the moment this is made, however briefly it stayed
// there, as a window manager hears of them: a window shown and hidden again between two looks at
// the screen is still seen. It holds a connection of its own, so the shared one hears no events.
class MapWatch {
public:
    MapWatch();
    ~MapWatch();
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    // The windows mapped so far, in the order they were mapped.
    const std::vector<WindowId>& mapped();
    // Whether a window with that title was mapped so far; titles are read on `display`.
    bool sawTitled(XDisplay& display, const std::string& title);

private:
    Display* display_;
    std::vector<WindowId> mapped_;
};

}  // namespace e2e

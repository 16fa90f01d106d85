#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/text/text_renderer.h"

namespace rt {

// Where everything in the error box goes, in the box's own pixels: a frame, a title bar, the
// message on a white area, and the OK button on a band beneath it.
struct ErrorBoxLayout {
    PixelSize size;
    PixelRect titleBar;
    PixelPoint titleAt;
    PixelRect messageArea;
    PixelPoint firstLineAt;  // the top-left corner of the first line's box; each next one is a line lower
    std::vector<std::string> lines;
    PixelRect buttonBand;
    PixelRect okButton;
    PixelPoint okLabelAt;
};

// Lays the box out for a screen. The message wraps at a comfortable reading width, narrower still
// on a small screen, so the box is never wider than the screen; on a screen too short for the whole
// message the lines that do not fit are left out (the message also goes to the error output). On a
// scaled desktop every measure is the scale times larger, in device pixels, as the text is.
ErrorBoxLayout layOutErrorBox(std::string_view title, std::string_view message, std::string_view okLabel,
                              PixelSize screen, const TextRenderer& renderer, double scale = 1.0);

}  // namespace rt

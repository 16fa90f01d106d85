#pragma once

#include "runtime/text/text_renderer.h"

namespace rt {

// Draws every character as the outline of a box in a fixed-size cell, and blanks as nothing. It
// needs no font, so unit tests can lay out and draw text on any machine, and the program still
// shows a dialog's shape and its button when the desktop offers no font at all.
class BoxTextRenderer final : public TextRenderer {
public:
    BoxTextRenderer(int cellWidth = 8, int cellHeight = 16) : cellWidth_(cellWidth), cellHeight_(cellHeight) {}

    int lineHeight() const override { return cellHeight_; }
    int advance(char32_t character) const override;
    void draw(Image& target, std::string_view utf8, PixelPoint topLeft, std::uint32_t colour,
              const PixelRect& clip) const override;

private:
    int cellWidth_;
    int cellHeight_;
};

}  // namespace rt

#include "runtime/forms/player_menu.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "runtime/pictures/canvas.h"

namespace rt {

namespace {

constexpr std::uint32_t menuFace = 0xF0F0F0, menuText = 0x101010, menuBorder = 0x808080, hoverFace = 0x3366CC,
                        hoverText = 0xFFFFFF;
constexpr std::array<std::string_view, 3> labels{"Play", "Pause", "Stop"};

// A 5 x 7 pixel face for the few letters the menu needs, one row a byte, high bit on the left.
struct Glyph {
    char letter;
    std::array<std::uint8_t, 7> rows;
};
constexpr std::array<Glyph, 10> glyphs{{
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}},
    {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}},
    {'l', {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'o', {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E}},
    {'p', {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10}},
    {'s', {0x00, 0x00, 0x0F, 0x10, 0x0E, 0x01, 0x1E}},
    {'t', {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06}},
    {'u', {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D}},
}};
// 'y' needs a descender, so it gets one more row below the line than the table holds.
constexpr std::array<std::uint8_t, 9> glyphY{0x00, 0x00, 0x11, 0x11, 0x11, 0x0F, 0x01, 0x11, 0x0E};

void drawText(Image& contents, std::string_view text, PixelPoint at, std::uint32_t colour, const PixelRect& clip) {
    constexpr int scale = 2;
    int x = at.x;
    for (char letter : text) {
        std::span<const std::uint8_t> rows;
        if (letter == 'y') {
            rows = glyphY;
        } else {
            auto found = std::find_if(glyphs.begin(), glyphs.end(), [&](const Glyph& g) { return g.letter == letter; });
            if (found != glyphs.end()) rows = found->rows;
        }
        for (std::size_t row = 0; row < rows.size(); ++row) {
            for (int column = 0; column < 5; ++column) {
                if (rows[row] & (0x10 >> column)) {
                    fillRect(contents, {x + column * scale, at.y + static_cast<int>(row) * scale, scale, scale}, colour,
                             clip);
                }
            }
        }
        x += 6 * scale;
    }
}

}  // namespace

PixelRect PlayerMenu::open(PixelPoint at, const PixelRect& within) {
    const int height = itemHeight * static_cast<int>(labels.size()) + 2;
    // Keep the whole menu inside the video, as a menu opened near an edge would be.
    const int x = std::clamp(at.x, within.x, std::max(within.x, within.x + within.width - width));
    const int y = std::clamp(at.y, within.y, std::max(within.y, within.y + within.height - height));
    rect_ = {x, y, width, height};
    open_ = true;
    justOpened_ = true;
    hovered_ = -1;
    return rect_;
}

PixelRect PlayerMenu::close() {
    open_ = false;
    justOpened_ = false;
    return rect_;
}

PixelRect PlayerMenu::hover(PixelPoint position) {
    const int item = itemAt(position);
    if (item == hovered_) return {};
    hovered_ = item;
    return rect_;
}

int PlayerMenu::itemAt(PixelPoint position) const {
    if (!open_ || !rect_.contains(position)) return -1;
    const int item = (position.y - rect_.y - 1) / itemHeight;
    return item >= 0 && item < static_cast<int>(labels.size()) ? item : -1;
}

PlayerMenu::Choice PlayerMenu::choiceAt(PixelPoint position) const {
    switch (itemAt(position)) {
        case 0:
            return Choice::play;
        case 1:
            return Choice::pause;
        case 2:
            return Choice::stop;
        default:
            return Choice::none;
    }
}

void PlayerMenu::paint(Image& contents, const PixelRect& clip) const {
    if (!open_) return;
    fillRect(contents, rect_, menuBorder, clip);
    fillRect(contents, {rect_.x + 1, rect_.y + 1, rect_.width - 2, rect_.height - 2}, menuFace, clip);
    for (int item = 0; item < static_cast<int>(labels.size()); ++item) {
        const PixelRect row{rect_.x + 1, rect_.y + 1 + item * itemHeight, rect_.width - 2, itemHeight};
        const bool hovered = item == hovered_;
        if (hovered) fillRect(contents, row, hoverFace, clip);
        drawText(contents, labels[static_cast<std::size_t>(item)], {row.x + 10, row.y + 5},
                 hovered ? hoverText : menuText, clip);
    }
}

}  // namespace rt

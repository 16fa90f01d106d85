#include "runtime/error_box_layout.h"

#include <algorithm>

#include "runtime/text_wrap.h"

namespace rt {

namespace {

constexpr int frame = 1;
constexpr int padding = 16;
constexpr int readingWidth = 460;  // the widest a message line gets on a large screen
constexpr int smallestMessageWidth = 200;
constexpr int buttonMinimumWidth = 88;
constexpr int buttonMargin = 10;

}  // namespace

ErrorBoxLayout layOutErrorBox(std::string_view title, std::string_view message, std::string_view okLabel,
                              PixelSize screen, const TextRenderer& renderer) {
    ErrorBoxLayout layout;
    const int lineHeight = renderer.lineHeight();
    const int widestMessage = std::max(1, screen.width - 2 * (frame + padding));
    const int messageWidth = std::min(readingWidth, widestMessage);
    layout.lines = wrapText(message, messageWidth, renderer);

    int textWidth = measure(renderer, title);
    for (const std::string& line : layout.lines) textWidth = std::max(textWidth, measure(renderer, line));
    const int buttonWidth = std::max(buttonMinimumWidth, measure(renderer, okLabel) + 2 * padding);
    const int contentWidth = std::min(widestMessage, std::max({textWidth, smallestMessageWidth, buttonWidth}));
    const int width = std::min(screen.width, contentWidth + 2 * (frame + padding));

    const int titleHeight = lineHeight + 10;
    const int buttonHeight = lineHeight + 10;
    const int bandHeight = buttonHeight + 2 * buttonMargin;
    // Leave out what the screen has no room for, but keep at least one line.
    const int chrome = 2 * frame + titleHeight + 2 * padding + bandHeight;
    const int roomForLines = std::max(1, (screen.height - chrome) / std::max(1, lineHeight));
    if (static_cast<int>(layout.lines.size()) > roomForLines)
        layout.lines.resize(static_cast<std::size_t>(roomForLines));
    const int messageHeight = 2 * padding + static_cast<int>(layout.lines.size()) * lineHeight;

    layout.size = {width, 2 * frame + titleHeight + messageHeight + bandHeight};
    const int inner = width - 2 * frame;
    layout.titleBar = {frame, frame, inner, titleHeight};
    layout.titleAt = {frame + padding / 2 + 2, frame + (titleHeight - lineHeight) / 2};
    layout.messageArea = {frame, frame + titleHeight, inner, messageHeight};
    layout.firstLineAt = {frame + padding, layout.messageArea.y + padding};
    layout.buttonBand = {frame, layout.messageArea.y + messageHeight, inner, bandHeight};
    layout.okButton = {width - frame - buttonMargin - buttonWidth, layout.buttonBand.y + buttonMargin, buttonWidth,
                       buttonHeight};
    layout.okLabelAt = {layout.okButton.x + (buttonWidth - measure(renderer, okLabel)) / 2,
                        layout.okButton.y + (buttonHeight - lineHeight) / 2};
    return layout;
}

}  // namespace rt

#include "runtime/error_box/error_box_layout.h"

#include <algorithm>

#include "runtime/text/text_wrap.h"

namespace rt {

namespace {

// In pixels at 96 dots per inch.
constexpr int framePixels = 1;
constexpr int paddingPixels = 16;
constexpr int readingWidthPixels = 460;  // the widest a message line gets on a large screen
constexpr int smallestMessageWidthPixels = 200;
constexpr int buttonMinimumWidthPixels = 88;
constexpr int buttonMarginPixels = 10;
constexpr int barLeadingPixels = 10;  // added to a line's height for the title bar and the button

}  // namespace

ErrorBoxLayout layOutErrorBox(std::string_view title, std::string_view message, std::string_view okLabel,
                              PixelSize screen, const TextRenderer& renderer, double scale) {
    const int frame = scaledLength(framePixels, scale), padding = scaledLength(paddingPixels, scale);
    const int readingWidth = scaledLength(readingWidthPixels, scale);
    const int smallestMessageWidth = scaledLength(smallestMessageWidthPixels, scale);
    const int buttonMinimumWidth = scaledLength(buttonMinimumWidthPixels, scale);
    const int buttonMargin = scaledLength(buttonMarginPixels, scale),
              barLeading = scaledLength(barLeadingPixels, scale);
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

    const int titleHeight = lineHeight + barLeading;
    const int buttonHeight = lineHeight + barLeading;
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
    layout.titleAt = {frame + padding / 2 + scaledLength(2, scale), frame + (titleHeight - lineHeight) / 2};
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

#include "runtime/text/text_wrap.h"

#include "runtime/text/utf8.h"

namespace rt {

namespace {

bool isBlank(char32_t character) { return character == U' ' || character == U'\t'; }

// Wraps one paragraph, a text without line ends, onto the end of `lines`.
void wrapParagraph(std::string_view paragraph, int width, const TextRenderer& renderer,
                   std::vector<std::string>& lines) {
    const std::vector<CodePoint> characters = decodeUtf8(paragraph);
    std::size_t lineStart = 0;  // index into characters
    while (lineStart < characters.size()) {
        int used = 0;
        std::size_t end = lineStart;                // one past the last character that fits
        std::size_t lastBlank = characters.size();  // the last blank inside the line, if any
        while (end < characters.size()) {
            const int next = renderer.advance(characters[end].value);
            if (used + next > width && end > lineStart && !isBlank(characters[end].value)) break;
            if (isBlank(characters[end].value)) lastBlank = end;
            used += next;
            ++end;
        }
        std::size_t lineEnd = end;
        if (end < characters.size() && lastBlank != characters.size() && lastBlank > lineStart) lineEnd = lastBlank;
        // Blanks at the break belong to neither line.
        std::size_t visibleEnd = lineEnd;
        while (visibleEnd > lineStart && isBlank(characters[visibleEnd - 1].value)) --visibleEnd;
        const std::size_t from = characters[lineStart].offset;
        const std::size_t to =
            visibleEnd > lineStart ? characters[visibleEnd - 1].offset + characters[visibleEnd - 1].length : from;
        lines.emplace_back(paragraph.substr(from, to - from));
        lineStart = lineEnd;
        while (lineStart < characters.size() && isBlank(characters[lineStart].value)) ++lineStart;
    }
}

}  // namespace

std::vector<std::string> wrapText(std::string_view text, int width, const TextRenderer& renderer) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t newline = text.find('\n', start);
        std::string_view paragraph =
            text.substr(start, newline == std::string_view::npos ? text.npos : newline - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        if (paragraph.empty()) {
            lines.emplace_back();
        } else {
            wrapParagraph(paragraph, width, renderer, lines);
        }
        if (newline == std::string_view::npos) break;
        start = newline + 1;
    }
    return lines;
}

}  // namespace rt

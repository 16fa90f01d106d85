#include "runtime/sdl/icccm_text.h"

#include <vector>

#include "runtime/text/utf8.h"

namespace rt::sdl {

namespace {

// The characters of the caption with those that neither property may hold replaced.
std::vector<char32_t> charactersOf(std::string_view utf8) {
    std::vector<char32_t> characters;
    for (const CodePoint& point : decodeUtf8(utf8)) {
        const char32_t c = point.value;
        const bool control = (c < 0x20 && c != U'\t' && c != U'\n') || c == 0x7F;
        characters.push_back(control ? replacementCharacter : c);
    }
    return characters;
}

// What STRING holds: Latin-1's printable characters, tab and line end. Its C1 controls (0x80 to 0x9F) are no
// characters of it.
bool inLatin1(char32_t c) { return c == U'\t' || c == U'\n' || (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF); }

// ISO 2022's switch into UTF-8 and back; the state before it (ASCII on the left, Latin-1's upper half on the right,
// where compound text begins) holds again after it.
constexpr std::string_view intoUtf8 = "\x1b%G";
constexpr std::string_view backFromUtf8 = "\x1b%@";

}  // namespace

IcccmText icccmTextOf(std::string_view utf8) {
    IcccmText text;
    bool inSegment = false;
    for (char32_t c : charactersOf(utf8)) {
        if (inLatin1(c)) {
            if (inSegment) text.bytes += backFromUtf8;
            inSegment = false;
            text.bytes += static_cast<char>(c);
            continue;
        }
        if (!inSegment) text.bytes += intoUtf8;
        inSegment = true;
        text.type = IcccmText::Type::compoundText;
        appendUtf8(text.bytes, c);
    }
    if (inSegment) text.bytes += backFromUtf8;
    return text;
}

std::string captionText(std::string_view utf8) {
    std::string text;
    for (char32_t c : charactersOf(utf8)) appendUtf8(text, c);
    return text;
}

}  // namespace rt::sdl

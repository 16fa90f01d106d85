#pragma once

#include <string>
#include <string_view>

namespace rt::sdl {

// A caption as the ICCCM has a window's WM_NAME hold it, for the window managers and tools that read no
// _NET_WM_NAME: type STRING, its bytes Latin-1, when every character is one of Latin-1's (or a tab or a line end);
// else COMPOUND_TEXT, Latin-1 as it is and every run of other characters as a UTF-8 segment (ESC % G ... ESC % @),
// which libX11 writes itself for characters of no older character set and reads back in any locale. Worked out from
// the text alone: the process's locale, which the C library's and Xlib's own conversions follow, is never asked.
struct IcccmText {
    enum class Type { string, compoundText };
    Type type = Type::string;
    std::string bytes;
};

// `utf8` may hold anything: a byte that is not UTF-8 becomes U+FFFD, and so does a control character that neither
// type may hold (any but tab and line end), as in captionText.
IcccmText icccmTextOf(std::string_view utf8);

// The caption as well-formed UTF-8 with those same characters replaced: what _NET_WM_NAME holds, as UTF8_STRING.
std::string captionText(std::string_view utf8);

}  // namespace rt::sdl

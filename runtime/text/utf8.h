#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// One character of a UTF-8 text and the bytes it was made from.
struct CodePoint {
    char32_t value = 0;
    std::size_t offset = 0;
    std::size_t length = 0;
};

// Splits UTF-8 text into characters. Texts reach the runtime from files and paths in whatever
// encoding the disc was made with, so a byte that does not begin a well-formed sequence becomes
// one U+FFFD replacement character instead of an error.
std::vector<CodePoint> decodeUtf8(std::string_view text);

inline constexpr char32_t replacementCharacter = 0xFFFD;

// Whether every byte of `text` belongs to a well-formed UTF-8 sequence.
bool isValidUtf8(std::string_view text);

// Appends the UTF-8 form of a character.
void appendUtf8(std::string& out, char32_t character);

}  // namespace rt

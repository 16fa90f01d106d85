#pragma once

#include <cstddef>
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

}  // namespace rt

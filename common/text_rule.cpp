#include "common/text_rule.h"

namespace textrule {

bool isControl(char32_t character) {
    return character < 0x20 || (character >= 0x7F && character <= 0x9F) ||
           (character >= 0x202A && character <= 0x202E) || (character >= 0x2066 && character <= 0x2069) ||
           character == 0x2028 || character == 0x2029;
}

bool isNonAsciiBlank(char32_t character) {
    return character == 0xA0 || character == 0x1680 || (character >= 0x2000 && character <= 0x200D) ||
           character == 0x202F || character == 0x205F || character == 0x2060 || character == 0x3000 ||
           character == 0xFEFF;
}

}  // namespace textrule

#include "kit/messages/printable.h"

#include <cstdio>

#include "common/text_rule.h"
#include "runtime/text/utf8.h"

namespace kit {

namespace {

void appendByte(std::string& out, unsigned char byte) {
    char code[5];
    std::snprintf(code, sizeof code, "\\x%02x", byte);
    out += code;
}

std::string escaped(std::string_view text, bool doubleBackslashes) {
    std::string out;
    out.reserve(text.size());
    for (const rt::CodePoint& point : rt::decodeUtf8(text)) {
        const std::string_view bytes = text.substr(point.offset, point.length);
        // A replacement character one byte long stands for a byte that is not UTF-8.
        const bool malformed = point.value == rt::replacementCharacter && point.length == 1;
        const bool control = textrule::isControl(point.value);
        if (point.value == '\n') {
            out += "\\n";
        } else if (point.value == '\r') {
            out += "\\r";
        } else if (point.value == '\t') {
            out += "\\t";
        } else if (point.value == '\\' && doubleBackslashes) {
            out += "\\\\";
        } else if (malformed || control) {
            for (char byte : bytes) appendByte(out, static_cast<unsigned char>(byte));
        } else {
            out += bytes;
        }
    }
    return out;
}

}  // namespace

std::string printableName(std::string_view name) { return escaped(name, true); }

std::string printableText(std::string_view text) { return escaped(text, false); }

}  // namespace kit

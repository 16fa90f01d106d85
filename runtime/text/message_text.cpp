#include "runtime/text/message_text.h"

namespace rt {

namespace {

// The number of the placeholder that starts at text[at], or -1 when none does there.
int placeholderAt(std::string_view text, std::size_t at) {
    if (at + 2 >= text.size() || text[at] != '{') return -1;
    const char digit = text[at + 1];
    if (digit < '0' || digit > '9' || text[at + 2] != '}') return -1;
    return digit - '0';
}

}  // namespace

std::string fillPlaceholders(std::string_view text, std::span<const std::string> arguments) {
    std::string filled;
    filled.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const int number = placeholderAt(text, at);
        if (number >= 0 && static_cast<std::size_t>(number) < arguments.size()) {
            filled += arguments[static_cast<std::size_t>(number)];
            at += 3;
        } else {
            filled += text[at++];
        }
    }
    return filled;
}

std::set<int> placeholdersOf(std::string_view text) {
    std::set<int> numbers;
    for (std::size_t at = 0; at < text.size(); ++at)
        if (const int number = placeholderAt(text, at); number >= 0) numbers.insert(number);
    return numbers;
}

}  // namespace rt

#pragma once

#include <set>
#include <span>
#include <string>
#include <string_view>

#include "runtime/language.h"

namespace rt {

// One message of a language's table: its key and its text, where {0}, {1} ... stand for the
// values put in when it is shown (a path, a number, a library's own reason).
template <class Key>
struct MessageEntry {
    Key key;
    std::string_view text;
};

// The text with each placeholder {N} replaced by arguments[N], inserted exactly as given: an
// argument is never read for placeholders of its own, so a file name holding "{0}" or "%s" shows
// as it is. A placeholder without an argument stays as written.
std::string fillPlaceholders(std::string_view text, std::span<const std::string> arguments);

// The placeholder numbers a text uses, so the tests can see that each language puts in the same values.
std::set<int> placeholdersOf(std::string_view text);

// The text of `key` in `table`; empty when the table lacks it, which the tables' tests rule out.
template <class Key>
std::string_view textOf(std::span<const MessageEntry<Key>> table, Key key) {
    for (const MessageEntry<Key>& entry : table)
        if (entry.key == key) return entry.text;
    return {};
}

}  // namespace rt

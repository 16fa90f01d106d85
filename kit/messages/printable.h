#pragma once

#include <string>
#include <string_view>

namespace kit {

// Names on a disc are bytes a publisher does not always choose: a name may hold a line break that
// forges a finding, or an escape sequence that makes the terminal erase the lines above. The kit
// prints every such byte as an escape, so that what it prints is one line of visible text:
//
//   \n \r \t       a line feed, a carriage return, a tab
//   \xHH           any other control character, as its UTF-8 bytes (below 0x20, 0x7F, the C1
//                  controls U+0080 to U+009F, the bidirectional controls U+202A to U+202E and
//                  U+2066 to U+2069, which reorder what follows them, and the line and paragraph
//                  separators U+2028 and U+2029: common/text_rule.h), and every byte that is not
//                  part of UTF-8
//   \\             a backslash, in names only (see printableName)
//
// Other characters, letters of every script among them, are printed as they are.

// A file name or path as the kit prints it: a backslash is doubled too, so every printed name
// reads back to exactly one name.
std::string printableName(std::string_view name);

// Other text from the disc as the kit prints it, such as command.ini's line, where a backslash is
// the Windows folder separator and stays as it is.
std::string printableText(std::string_view text);

}  // namespace kit

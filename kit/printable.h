#pragma once

#include <string>
#include <string_view>

namespace kit {

// Names on a disc are bytes a publisher does not always choose: a name may hold a line break that
// forges a finding, or an escape sequence that makes the terminal erase the lines above. The kit
// prints every such byte as an escape, so that what it prints is one line of visible text:
//
//   \n \r \t       a line feed, a carriage return, a tab
//   \xHH           any other control character (below 0x20, 0x7F, and the C1 controls U+0080 to
//                  U+009F, as their two UTF-8 bytes) and every byte that is not part of UTF-8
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

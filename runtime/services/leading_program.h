#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// The forms build a command line as a program's path, its folder unquoted, then its arguments:
// "<folder>\tools\viewer.exe --page 3". Every system splits such a line by the same rule, written
// here once; each gives only what is its own: how far the program's name may reach, and whether a
// part of the line names a file there.

// The blanks at which a program's name may end, and that separate its arguments.
inline bool isCommandBlank(char c) { return c == ' ' || c == '\t'; }

// The line without its leading blanks. Raises RuntimeError: invalidArgument when the line holds a
// NUL byte, which no system passes on, fileNotFound when nothing but blanks is left.
std::string_view commandWithoutLeadingBlanks(std::string_view commandLine);

// The line up to its first blank.
std::string_view firstWordOf(std::string_view line);

// Whether a line's first word names the file manager, which the forms call explorer: "explorer"
// or "explorer.exe" in any letter case.
bool namesFileManager(std::string_view firstWord);

// The lengths the leading part naming the program may have, as a system sets them: the shortest
// reaches past what cannot end a program's name (a folder known to be one name, blanks and all);
// the longest is the system's own limit, so that a line of many blanks never costs a lookup of its
// whole length for each blank.
struct ProgramBounds {
    std::size_t shortest = 1;
    std::size_t longest = 0;
};

// The program a line begins with, and where its name ends in the line: the rest is its arguments.
struct LeadingProgram {
    std::string file;
    std::size_t end = 0;
};

// The longest leading part of `line` within `bounds` that ends at a blank or at the line's end and
// for which `fileNamed` gives a file; nothing when no such part does. The longest wins, since the
// folders are not quoted: "<disc>\My" planted beside "<disc>\My Folder\prog" is never chosen while
// the real program is there. `fileNamed` takes the leading part as written and gives the file it
// names as the system found it, or nothing.
std::optional<LeadingProgram> longestLeadingProgram(
    std::string_view line, ProgramBounds bounds,
    const std::function<std::optional<std::string>(std::string_view leadingPart)>& fileNamed);

}  // namespace rt

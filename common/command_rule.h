#pragma once

#include <string>
#include <string_view>

// The menu's command rule: the command lines its first button (and any key) and its catalogue
// button start, built on the program's folder as the reader's system names it. The menu starts
// these lines; the publisher's kit resolves the same lines with each system's own rules to report
// what a reader's click would start, so the kit cannot say other than what the menu does.
namespace commandrule {

// The launch configuration beside the program: its first item names the disc's main content.
inline constexpr std::string_view configurationFile = "command.ini";
// The one item that opens the file manager on the program's folder: exactly these letters, in this
// case. Any other spelling names a program on the disc like any other item.
inline constexpr std::string_view fileManagerKeyword = "explorer";
// The book catalogue below the program's folder, its folders separated as the folder's own text is.
inline constexpr std::string_view catalogue = "velkbook\\book.exe";
// The window style both lines are started with: a normal window that takes the focus. The
// catalogue is started shown too: started hidden, its first window would never appear and the
// click would seem lost.
inline constexpr int windowStyle = 1;

// `name` below `folder`: "\" and the name, added without looking at how the folder's text ends.
std::string inFolder(std::string_view folder, std::string_view name);

// Whether command.ini's item opens the file manager rather than naming a program on the disc.
bool opensFileManager(std::string_view item);

// The line the first button starts for command.ini's item: the file manager's program, one space
// and the folder for the keyword; else the item appended to the folder unchanged, so that it may
// carry arguments after the program's name.
std::string mainContentLine(std::string_view folder, std::string_view item);

// The line the catalogue button starts.
std::string catalogueLine(std::string_view folder);

}  // namespace commandrule

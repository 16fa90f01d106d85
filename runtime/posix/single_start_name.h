#pragma once

#include <string>

namespace rt::posix {

// The name one start of the program holds for its disc while it runs, in Linux's abstract socket
// namespace. A disc is the folder the program lies in, by its real path: the same disc in a second
// drive, or mounted twice, is another disc and runs beside the first. Readers sharing a machine and
// desktops sharing a user each have their own, so the user and the display are part of the name.
//
// Made of letters, digits and "-" alone, however odd the folder's or the display's characters:
// the folder and the display are hashed, each with its length, so that no two pairs of them run
// together into one.
std::string singleStartName(unsigned userId, const std::string& display, const std::string& folder);

// The name for this process: its effective user, the X display it opens (DISPLAY, else the Wayland
// display), and the real folder of its program file. Empty when that folder cannot be found.
std::string singleStartNameOfThisProgram();

}  // namespace rt::posix

#pragma once

#include <ostream>
#include <string>

#include "kit/checks/disc_check.h"

namespace kit {

struct ImageRequest {
    std::string folder;
    std::string output;
    std::string label;  // empty: made from the folder's name
    bool force = false;
    CheckOptions check;
};

// Builds an ISO 9660 image with Joliet and Rock Ridge from a disc folder that passes the check,
// through xorriso, adding at its root what starts the menu by itself: autorun.inf for Windows'
// AutoPlay when the folder holds discmenu.exe, and an `autorun` script for Linux desktops when it
// holds discmenu. The folder itself is only read. Says what it does on `out`, and why it stops on
// `err`; returns the program's exit status: 0 made, 1 the folder fails the check, 2 any other
// failure.
int makeImage(const ImageRequest& request, std::ostream& out, std::ostream& err);

// The volume label for a folder when none is given: its name in upper case, with each character
// outside A-Z, 0-9 and "_" made "_", at most 32 characters, as ISO 9660 names volumes.
std::string labelFromFolder(const std::string& folderName);

}  // namespace kit

#pragma once

#include <string>

#include "kit/disc/findings.h"

namespace kit {

// A publisher's own menu pictures, the folder given to the build as DISCMENU_ART_DIR: every file
// there, in the format and at the size the menu lays out.
void checkArt(const std::string& folder, Report& report);

}  // namespace kit

#pragma once

#include "kit/disc/disc_folder.h"
#include "kit/disc/findings.h"

namespace kit {

// command.ini read as both programs read it: its encoding, the item, and the program it starts on
// Linux and on Windows, with whether that program is there and can be run.
void checkCommandIni(const DiscFolder& disc, Report& report);

// The program for each platform and the book catalogue each one starts.
void checkPrograms(const DiscFolder& disc, Report& report);

}  // namespace kit

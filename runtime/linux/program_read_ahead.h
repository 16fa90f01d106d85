#pragma once

namespace rt {

// Has the system fetch the rest of this program's own file now, in one sweep from the front, and keeps its
// read-ahead from running on past the program's end. From a disc, the kernel reads the program in windows
// around the pages it faults in and follows each window with the next one: the menu attached after the
// program would be read from the drive before the intro's first picture, though it is needed only when
// the menu is due (and never where the disc has a menu file of its own). Only advice: where the system
// takes none, the program runs as it would without it.
void readProgramFileAheadOnce();

}  // namespace rt

// The Linux program's file: a launcher that unpacks the program's code from inside itself and runs it. From a 1x
// drive every kilobyte read before the intro's first picture adds 7 ms to the reader's wait; packed, the program's
// code is under half its size, and is read from the front of the file in one sweep with the launcher. The menu
// attached after it is still read only when the menu is due.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "common/menu_file.h"
#include "runtime/linux/program_module.h"
#include "runtime/linux/program_read_ahead.h"
#include "runtime/posix/standard_streams.h"

namespace {

// Without its code the program has no window of its own: the system's message box says why, and so does the
// standard error for whoever started it from a terminal. The version named is also how the kit tells which menu
// files this file's code reads: the code itself is packed, and its version mark with it.
void reportCannotStart(const std::string& whyNot) {
    const std::string text = "discmenu " + std::string(menufile::programVersion()) +
                             " cannot start: its code cannot be loaded (" + whyNot + ").";
    std::fprintf(stderr, "%s\n", text.c_str());
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "discmenu", text.c_str(), nullptr);
}

}  // namespace

int main() {
    // Before any file is made: a module file that got the number of a closed standard stream would take its place.
    rt::posix::reopenClosedStandardStreams();
    // Then, while the drive has nothing else to do: the whole launcher, the packed code in it, in one sweep.
    rt::readProgramFileAheadOnce();
    std::string whyNot;
    if (const rt::ProgramEntry program = rt::loadProgramModule(rt::builtInProgramModule(), whyNot)) return program();
    reportCannotStart(whyNot);
    return 1;
}

#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace rt {

// The program's own code as a module: the file on the disc is a small launcher that carries it compressed, so that
// a slow drive delivers less than half the bytes before the intro's first picture (see launcher.cpp).

// The module's entry point: the whole program, run on the launcher's main thread.
#define DISCMENU_PROGRAM_MODULE_ENTRY "discmenu_program_main"
using ProgramEntry = int (*)();

// Unpacks the module from its xz data into a file only this process can name and loads it. Its entry, or null with
// the reason in `whyNot`. The module is never unloaded: the program's threads may outlive its entry's return.
ProgramEntry loadProgramModule(std::span<const std::uint8_t> compressed, std::string& whyNot);

// The program module built into the launcher, as xz data.
std::span<const std::uint8_t> builtInProgramModule();

}  // namespace rt

#pragma once

#include <string>

struct SDL_Window;

namespace rt::sdl {

// Gives a window on X11 its caption in both the names a desktop reads: _NET_WM_NAME, which task bars and switchers
// list, as UTF8_STRING, and WM_NAME as the ICCCM asks (see IcccmText). SDL's own setting converts through the C
// library's locale, which the program leaves at "C": it writes UTF-8 under the type of Latin-1, and for a
// character Latin-1 lacks, such as a dash, it gives up before _NET_WM_NAME and leaves the caption before. Nothing
// happens for a window that is not on X11.
void setX11Caption(SDL_Window* window, const std::string& caption);

}  // namespace rt::sdl

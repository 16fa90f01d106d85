#pragma once

#include <optional>
#include <string_view>

namespace rt::sdl {

// The scale an X11 desktop asks programs to draw at, read as the desktops set it:
// - Xft.dpi in the X resources (the root window's RESOURCE_MANAGER, which xrdb and the desktops'
//   settings daemons write): dots per inch, 96 meaning unscaled;
// - GDK_SCALE, a whole factor that, where set, replaces what Xft.dpi says (a desktop that sets both
//   for a doubled screen gives Xft.dpi at the doubled value, which would count twice);
// - GDK_DPI_SCALE, a factor applied on top of either.
// A desktop that says nothing, or says it in a form that cannot be read, is unscaled. A scale below
// 1 is taken as 1, since the art would lose detail rather than gain it, and one above 4 as 4.

// Xft.dpi as the X resources text holds it ("Xft.dpi:\t120" on a line of its own), if present
// and a positive number.
std::optional<double> xftDpiOf(std::string_view resources);

// The desktop's scale from the parts above; null pointers for unset variables.
double desktopScale(std::optional<double> xftDpi, const char* gdkScale, const char* gdkDpiScale);

}  // namespace rt::sdl

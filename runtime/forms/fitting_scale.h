#pragma once

#include "runtime/geometry.h"

namespace rt {

// The scale a window is drawn at. On a desktop scaled so far that the window, kept at its size in the
// desktop's pixels and centred on the screen as the forms centre it, would not lie wholly in the
// screen's work area (the part panels and the taskbar leave), it is drawn at the largest scale at
// which it does, so that all of it, its close button too, can be reached: 200 % on a 1920 x 1080
// screen gives 173 dots per inch. That scale is a whole number of dots per inch, as a desktop's own
// are, and never below 1: a window larger than the screen at 96 dots per inch keeps its size and
// overhangs the screen, as it always has. A scale of 1 or less, and a work area the system could not
// report (empty), leave the desktop's scale as it is.
double fittingScale(double desktopScale, PixelSize screen, PixelRect workArea, double widthTwips, double heightTwips);

}  // namespace rt

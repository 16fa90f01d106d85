#pragma once

#include <functional>

#include "runtime/application.h"

namespace rt {

// Runs the program on the platform it was built for: makes that platform's two ports, the window
// system and the system services, gives the application both, its player and its fonts, and calls
// `run` with it. Returns the exit status. Each platform folder defines it once; the program's main
// names no platform.
int runOnPlatform(const std::function<int(Application&)>& run);

}  // namespace rt

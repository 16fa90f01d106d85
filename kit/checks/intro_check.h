#pragma once

#include "kit/disc/disc_folder.h"
#include "kit/disc/findings.h"

namespace kit {

// The intro video: whether it opens, what it holds, whether each platform's player shows it, and
// whether it is scaled down to fit the intro window's video area.
void checkIntro(const DiscFolder& disc, Report& report);

}  // namespace kit

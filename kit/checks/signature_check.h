#pragma once

#include "kit/disc/disc_folder.h"
#include "kit/disc/findings.h"

namespace kit {

// How discmenu.exe is signed, as Windows will judge it when a reader who downloaded the disc
// starts it: unsigned, changed since it was signed, its certificate expired or about to, its key
// one Smart App Control refuses.
void checkSignature(const DiscFolder& disc, Report& report);

}  // namespace kit

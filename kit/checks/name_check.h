#pragma once

#include <cstdint>

#include "kit/disc/disc_folder.h"
#include "kit/disc/findings.h"

namespace kit {

// What a disc holds: a recordable CD of 80 minutes and a single-layer recordable DVD.
struct DiscLimits {
    std::uint64_t cdBytes = 360'000ULL * 2048;
    std::uint64_t dvdBytes = 2'295'104ULL * 2048;
};

// Every name in the folder as the image carries it to Windows readers (through Joliet, at most 64
// UTF-16 characters a name, none that Windows forbids, no two in a folder differing only in case),
// every file readable, and the total size against a CD and a DVD.
void checkNamesAndSize(const DiscFolder& disc, const DiscLimits& limits, Report& report);

}  // namespace kit

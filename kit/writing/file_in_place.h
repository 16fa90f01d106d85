#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

namespace kit {

// What every file the kit puts into a disc folder is named while it is written, where it must be
// named at all: `check` reports such an entry as one left by a kit stopped midway, so `image`
// never writes it into a disc.
inline constexpr const char* kitWorkPrefix = ".discmenu-kit-";

// Puts `bytes` in place of `target`, with `mode`: written into an unnamed file in the target's
// folder, which takes a name only once whole, so that a file cut short by the kit's end, even by
// kill -9, never shows there. Where the file system has no unnamed files it is written under a name
// with the kit's work prefix, which `check` reports, and renamed once whole. False with the
// system's reason.
bool putFileInPlace(std::span<const std::uint8_t> bytes, const std::string& target, mode_t mode, std::string& why);

// The same for a copy of the file `from`.
bool putCopyInPlace(const std::string& from, const std::string& target, mode_t mode, std::string& why);

}  // namespace kit

#pragma once

#include <cstddef>
#include <string>

namespace rt::posix {

// Asks the system to start fetching the first `bytes` of a regular file into its cache, so that a later read finds
// them there. Returns at once: it opens the file but reads nothing itself, and the drive works on while the caller
// goes on. False when the path is no regular file (a named pipe or a device is never opened here) or the system
// takes no such advice.
bool adviseReadingSoon(const std::string& path, std::size_t bytes);

}  // namespace rt::posix

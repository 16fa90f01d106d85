#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rt::posix {

// The whole of the plain file at `path`, read at once, or nothing when no file has that name.
// Throws RuntimeError when it cannot be read, is not a plain file (a pipe or a device would never
// end, or never begin), or is larger than `limit` bytes, which is checked before any allocation.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path, std::size_t limit);

}  // namespace rt::posix

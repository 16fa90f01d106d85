// Reading one section of an ELF file, as the Linux program reads its menu's pictures from its own file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace art {

// The whole of section `name` of the ELF file at `path`, which must be of this program's word size. Throws
// std::runtime_error saying what is wrong when the file cannot be read, is no such ELF file, or lacks the section.
std::vector<std::uint8_t> readFileSection(const std::string& path, std::string_view name);

}  // namespace art

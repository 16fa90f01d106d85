#pragma once

#include <filesystem>
#include <string>

// The clips this folder's CMake list makes, beside the test program: under Wine a path of the build machine's is no
// Windows path.
std::filesystem::path clipFolder();
std::string utf8(const std::filesystem::path& path);
std::string clip(const char* name);
// A copy of the first half of a clip in the temporary folder, named from `stem` and the process: an AVI cut off in
// the middle.
std::filesystem::path writeHalfOf(const char* name, const char* stem);

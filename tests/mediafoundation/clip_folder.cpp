#include "tests/mediafoundation/clip_folder.h"

#include <windows.h>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

fs::path clipFolder() {
    wchar_t program[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    return fs::path(std::wstring(program, length)).parent_path() / "mediafoundation_clips";
}

std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string clip(const char* name) { return utf8(clipFolder() / name); }

fs::path writeHalfOf(const char* name, const char* stem) {
    std::ifstream in(clipFolder() / name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.resize(bytes.size() / 2);
    const fs::path path =
        fs::temp_directory_path() / (std::string(stem) + "_" + std::to_string(GetCurrentProcessId()) + ".avi");
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

#include "tests/kit/kit_fixture.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "kit/process/child_process.h"

namespace kit_test {

namespace fs = std::filesystem;

bool KitRun::hasLine(const std::string& severity, const std::string& text) const {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(severity + " ") && line.find(text) != std::string::npos) return true;
    }
    return false;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

KitRun run(const std::vector<std::string>& argv) {
    KitRun result;
    result.status = kit::runProgram(argv, [&](std::string_view line) {
        result.output += line;
        result.output += '\n';
    });
    return result;
}

std::vector<std::string> kitCommand(const std::vector<std::string>& arguments,
                                    const std::vector<std::string>& environment) {
    std::vector<std::string> argv;
    if (!environment.empty()) {
        argv.push_back("/usr/bin/env");
        argv.insert(argv.end(), environment.begin(), environment.end());
    }
    argv.push_back(KIT_PROGRAM);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

KitRun runKit(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    return run(kitCommand(arguments, environment));
}

DiscFolder::DiscFolder() {
    std::string pattern = (fs::temp_directory_path() / "discmenu-kit-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
    folder_ = root_ / "QUORIN DISC";
    fs::create_directories(folder_);
}

DiscFolder::~DiscFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

void DiscFolder::file(const std::string& relative, const std::string& bytes) const {
    const fs::path path = folder_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void DiscFolder::linuxProgram(const std::string& relative) const {
    file(relative, "#!/bin/sh\nexit 0\n");
    fs::permissions(folder_ / relative, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add);
}

namespace {

void putLittle(std::string& bytes, std::size_t at, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// An x86-64 console program of one section, whose code returns at once: the DOS header, the PE
// header with its optional header (PE32+, 16 data directories, none used) and one section table
// entry fill the first 512 bytes, the section the next 512.
std::string smallestPe() {
    std::string bytes(1024, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    putLittle(bytes, 60, 64, 4);  // where the PE header lies
    bytes.replace(64, 4, std::string("PE\0\0", 4));
    constexpr std::size_t file = 68;
    putLittle(bytes, file, 0x8664, 2);     // x86-64
    putLittle(bytes, file + 2, 1, 2);      // one section
    putLittle(bytes, file + 16, 240, 2);   // the optional header's size
    putLittle(bytes, file + 18, 0x22, 2);  // executable, large-address aware
    constexpr std::size_t optional = file + 20;
    putLittle(bytes, optional, 0x20B, 2);  // PE32+
    putLittle(bytes, optional + 4, 0x200, 4);
    putLittle(bytes, optional + 16, 0x1000, 4);  // entry point
    putLittle(bytes, optional + 20, 0x1000, 4);
    putLittle(bytes, optional + 24, 0x140000000, 8);
    putLittle(bytes, optional + 32, 0x1000, 4);  // section alignment
    putLittle(bytes, optional + 36, 0x200, 4);   // file alignment
    putLittle(bytes, optional + 40, 6, 2);
    putLittle(bytes, optional + 48, 6, 2);
    putLittle(bytes, optional + 56, 0x2000, 4);  // image size
    putLittle(bytes, optional + 60, 0x200, 4);   // headers' size
    putLittle(bytes, optional + 68, 3, 2);       // console
    putLittle(bytes, optional + 70, 0x8160, 2);
    for (int i = 0; i < 4; ++i) putLittle(bytes, optional + 72 + 8 * i, i % 2 == 0 ? 0x100000 : 0x1000, 8);
    putLittle(bytes, optional + 108, 16, 4);  // data directories
    constexpr std::size_t section = optional + 240;
    bytes.replace(section, 5, ".text");
    putLittle(bytes, section + 8, 0x200, 4);
    putLittle(bytes, section + 12, 0x1000, 4);
    putLittle(bytes, section + 16, 0x200, 4);
    putLittle(bytes, section + 20, 0x200, 4);
    putLittle(bytes, section + 36, 0x60000020, 4);  // code, readable, executable
    bytes[0x200] = '\xC3';                          // ret
    return bytes;
}

}  // namespace

void DiscFolder::windowsProgram(const std::string& relative) const { file(relative, smallestPe()); }

void DiscFolder::sparseFile(const std::string& relative, std::uintmax_t size) const {
    file(relative, "");
    fs::resize_file(folder_ / relative, size);
}

void DiscFolder::copyIn(const fs::path& source, const std::string& relative) const {
    fs::create_directories((folder_ / relative).parent_path());
    fs::copy(source, folder_ / relative, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void DiscFolder::link(const std::string& relative, const fs::path& target) const {
    fs::create_directories((folder_ / relative).parent_path());
    fs::create_symlink(target, folder_ / relative);
}

void DiscFolder::remove(const std::string& relative) const { fs::remove_all(folder_ / relative); }

void DiscFolder::makeGood() const {
    linuxProgram("discmenu");
    copyIn(KIT_SAMPLE_CLIP, "velk.avi");
    file("command.ini", "explorer\r\n");
    linuxProgram("velkbook/book.exe");
}

std::string utf16LittleEndian(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

}  // namespace kit_test

#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kit/findings.h"

namespace kit {

// The program file each platform's reader starts from the disc's top folder.
inline constexpr const char* linuxProgramName = "discmenu";
inline constexpr const char* windowsProgramName = "discmenu.exe";

// A disc folder as the check sees it: its real path, and which platforms it has a program for.
struct DiscFolder {
    std::string path;  // absolute, without symbolic links, as the program learns its own folder
    Platform onLinux;
    Platform onWindows;

    // The folder at `path`; nothing, with the reason in `why`, when it is missing or not a folder.
    static std::optional<DiscFolder> open(const std::string& path, std::string& why);

    // `relative` ("velkbook/book.exe") found below the folder as the program finds it, letter
    // case aside; the path as asked when nothing is there.
    std::string find(const std::string& relative) const;
    // `path` inside the folder as the reader sees it on the disc ("velkbook/book.exe").
    std::string onDisc(const std::string& path) const;
};

// What a file is to each system, read from its first bytes and its mode.
bool isRegularFile(const std::string& path);
// A Linux program: a regular file that may be executed, an ELF binary or a script.
bool isLinuxProgram(const std::string& path);
// A Windows program: a regular file in the MZ executable format.
bool isWindowsProgram(const std::string& path);
bool isExecutableHere(const std::string& path);
bool canRead(const std::string& path);

// A size in the units a publisher buys discs in: "193.4 KB", "12.3 MB", "4.38 GB" (powers of 1000).
std::string readableSize(std::uint64_t bytes);

}  // namespace kit

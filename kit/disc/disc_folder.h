#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kit/disc/findings.h"
#include "runtime/language.h"

namespace kit {

// The program file each platform's reader starts from the disc's top folder.
inline constexpr const char* linuxProgramName = "discmenu";
inline constexpr const char* windowsProgramName = "discmenu.exe";

// A disc folder as the check sees it: its real path, and which platforms it has a program for.
struct DiscFolder {
    std::string path;  // absolute, without symbolic links, as the program learns its own folder
    Platform onLinux;
    Platform onWindows;

    // The folder at `path`; nothing, with the reason in `why` in `language`, when it is missing or
    // not a folder.
    static std::optional<DiscFolder> open(const std::string& path, std::string& why,
                                          rt::Language language = rt::Language::english);

    // `relative` ("velkbook/book.exe") found below the folder as the program finds it, letter
    // case aside; the path as asked when nothing is there.
    std::string find(const std::string& relative) const;
    // `path` inside the folder as the reader sees it on the disc ("velkbook/book.exe"), made
    // printable (see printable.h); other paths whole, printable too.
    std::string onDisc(const std::string& path) const;

    // Why the file at `path`, a path below this folder, would not be on the finished disc as
    // itself; empty when it would. The image holds a symbolic link as a link: Windows readers see
    // nothing there, and a link's target, whether absolute or relative, is looked up on the
    // reader's machine. So a file a reader's program needs must lie inside the folder, which ".."
    // and links may lead out of, and be reached through no link. Said in `language`.
    std::string whyNotOnDisc(const std::string& path, rt::Language language = rt::Language::english) const;
    // Whether `path` lies inside this folder once ".." and every link are followed.
    bool holds(const std::string& path) const;
};

// Adds an error under `topic` when the file at `path`, one a reader's program needs, would not be
// on the finished disc as itself (see DiscFolder::whyNotOnDisc); says whether it did.
bool reportIfNotOnDisc(const DiscFolder& disc, const std::string& path, const std::string& topic, Report& report);

// What a file is to each system, read from its first bytes and its mode, after following links.
bool isRegularFile(const std::string& path);
// A regular file that is itself no symbolic link.
bool isPlainFile(const std::string& path);
// A Linux program: a regular file that may be executed, an ELF binary or a script.
bool isLinuxProgram(const std::string& path);
// A Windows program: a regular file in the MZ executable format.
bool isWindowsProgram(const std::string& path);
bool isExecutableHere(const std::string& path);
bool canRead(const std::string& path);

// A size in the units a publisher buys discs in: "193.4 KB", "12.3 MB", "4.38 GB" (powers of 1000);
// below a kilobyte, the bytes counted in `language`.
std::string readableSize(std::uint64_t bytes, rt::Language language = rt::Language::english);

}  // namespace kit

#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kit_test {

// What a run of discmenu-kit gave: its exit status and everything it wrote, both streams.
struct KitRun {
    int status = -1;
    std::string output;
    // Whether some line begins with the severity and holds `text`: ("error", "command.ini on Linux").
    bool hasLine(const std::string& severity, const std::string& text) const;
};

// The whole of a file; empty when it cannot be read.
std::string readAll(const std::filesystem::path& path);
// Text as Windows Notepad saves "Unicode": a byte order mark, then UTF-16 little-endian.
std::string utf16LittleEndian(std::u16string_view text);

// Runs a program with an argument vector and returns what it gave.
KitRun run(const std::vector<std::string>& argv);
// Runs discmenu-kit with these arguments, and these "NAME=value" settings added to its environment.
KitRun runKit(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});
// The argument vector that runs discmenu-kit so.
std::vector<std::string> kitCommand(const std::vector<std::string>& arguments,
                                    const std::vector<std::string>& environment = {});

// A disc folder made for one test in a temporary folder, removed with everything in it. The
// folder's name holds a blank, as a volume label may.
class DiscFolder {
public:
    DiscFolder();
    ~DiscFolder();
    DiscFolder(const DiscFolder&) = delete;
    DiscFolder& operator=(const DiscFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& folder() const { return folder_; }

    void file(const std::string& relative, const std::string& bytes) const;
    // A program the Linux check accepts: a script with its run bit set.
    void linuxProgram(const std::string& relative) const;
    // A file in Windows' executable format: the smallest whole PE32+ program, which osslsigncode
    // signs as it signs the real one.
    void windowsProgram(const std::string& relative) const;
    // A file of that size that takes no room on the disk.
    void sparseFile(const std::string& relative, std::uintmax_t size) const;
    void copyIn(const std::filesystem::path& source, const std::string& relative) const;
    // A symbolic link at `relative` holding `target` as written.
    void link(const std::string& relative, const std::filesystem::path& target) const;
    void remove(const std::string& relative) const;

    // The usual disc: the Linux program, the sample intro, "explorer" and a catalogue.
    void makeGood() const;

private:
    std::filesystem::path root_;
    std::filesystem::path folder_;
};

}  // namespace kit_test

#pragma once

#include <optional>
#include <string>

#include "kit/disc/disc_folder.h"
#include "runtime/language.h"
#include "runtime/win32/command_line.h"

namespace kit {

// The disc as the Windows program sees it, for Windows' own command-line resolver: the disc folder
// is the program folder, "D:\" and the folder's name, and names below it are found regardless of
// letter case, mapped back to the files in the folder.
class WindowsView final : public rt::win32::FileLookup {
public:
    explicit WindowsView(const DiscFolder& disc);

    // The folder the Windows program reports as its own, where command lines begin.
    const std::string& programFolder() const { return programFolder_; }

    bool isFile(const std::string& windowsPath) const override;
    // The file in the disc folder that a path on programFolder() names, found as Windows finds it;
    // nothing for a path elsewhere.
    std::optional<std::string> fileOf(const std::string& windowsPath) const;

    // The file's name inside the disc as Windows writes it: "velkbook\book.exe".
    std::string name(const std::string& path) const;
    // Why Windows cannot start the file as a program, in `language`; empty when it can.
    std::string whyNotStartable(const std::string& path, rt::Language language = rt::Language::english) const;

private:
    const DiscFolder& disc_;
    std::string programFolder_;
};

}  // namespace kit

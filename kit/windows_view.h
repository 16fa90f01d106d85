#pragma once

#include <optional>
#include <string>

#include "kit/disc_folder.h"
#include "runtime/posix/command_line.h"

namespace kit {

// The disc as the Windows program's reader sees it, for the command-line resolver: names are
// found regardless of letter case, a line's program is the longest leading part naming an
// existing file, and the only program found by its bare name is the file manager, explorer.
class WindowsView final : public rt::posix::ProgramLookup {
public:
    explicit WindowsView(const DiscFolder& disc) : disc_(disc) {}

    bool isFile(const std::string& path) const override;
    std::optional<std::string> existingFile(const std::string& path, std::string_view knownFolder) const override;
    std::optional<std::string> searchPath(const std::string& name) const override;

    // The file's name inside the disc as Windows writes it: "velkbook\book.exe".
    std::string name(const std::string& path) const;
    // Why Windows cannot start the file as a program; empty when it can.
    std::string whyNotStartable(const std::string& path) const;

private:
    const DiscFolder& disc_;
};

}  // namespace kit

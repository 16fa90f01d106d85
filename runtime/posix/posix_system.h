#pragma once

#include "runtime/system_services.h"

namespace rt::posix {

// The system services on a POSIX system: command lines resolved without a shell and started
// detached, addresses handed to xdg-open, "\" after the program folder read as "/", names below
// the program folder found regardless of letter case as on a disc (see findIgnoringCase), and text
// files opened as regular files only.
class PosixSystem final : public SystemServices {
public:
    long startProcess(const ProcessRequest& request) override;
    void openAddress(const std::string& address, int showCommand) override;
    std::string nativePath(const std::string& formPath, const std::string& programFolder) override;
    std::unique_ptr<TextFile> openTextFile(const std::string& formPath, const std::string& programFolder) override;
    std::optional<std::vector<std::uint8_t>> readFile(const std::string& formPath, const std::string& programFolder,
                                                      std::size_t limit) override;
};

}  // namespace rt::posix

#pragma once

#include <string>
#include <utility>

#include "runtime/ports/system_services.h"

namespace rt::posix {

// The system services on a POSIX system: command lines resolved without a shell and started
// detached, addresses handed to xdg-open, "\" after the program folder read as "/", names below
// the program folder found regardless of letter case as on a disc (see findIgnoringCase), text
// files opened as regular files only, and errors written to standard error.
class PosixSystem final : public SystemServices {
public:
    // The program folder is the one the kernel names for this process's program file.
    PosixSystem();
    // For a program whose folder is named otherwise, such as the tests' disc.
    explicit PosixSystem(std::string programFolder) : programFolder_(std::move(programFolder)) {}

    std::string programFolder() override { return programFolder_; }
    std::string nativePath(const std::string& formPath) override;
    std::unique_ptr<TextFile> openTextFile(const std::string& formPath) override;
    std::optional<std::vector<std::uint8_t>> readFile(const std::string& formPath, std::size_t limit) override;
    long startProcess(const ProcessRequest& request) override;
    void openAddress(const std::string& address, int showCommand) override;
    void logError(const std::string& title, const std::string& text) override;

private:
    std::string programFolder_;
};

}  // namespace rt::posix

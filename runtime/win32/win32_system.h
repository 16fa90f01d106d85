#pragma once

#include <string>

#include "runtime/ports/system_services.h"

namespace rt::win32 {

// The system services on Windows: the program's folder from its own file's path, command lines
// resolved by Windows' rules made safe (see resolveCommandLine) and started detached by the
// program's full path, addresses handed to the shell's opener, text files opened as files on a disk
// only, and errors written to the error output and the debugger.
class Win32System final : public SystemServices {
public:
    Win32System();

    std::string programFolder() override { return programFolder_; }
    // The forms already name files as Windows does.
    std::string nativePath(const std::string& formPath) override { return formPath; }
    std::unique_ptr<TextFile> openTextFile(const std::string& formPath) override;
    std::optional<std::vector<std::uint8_t>> readFile(const std::string& formPath, std::size_t limit) override;
    long startProcess(const ProcessRequest& request) override;
    void openAddress(const std::string& address, int showCommand) override;
    void logError(const std::string& title, const std::string& text) override;

private:
    std::string programFolder_;
};

}  // namespace rt::win32

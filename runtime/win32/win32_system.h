#pragma once

#include "runtime/system_services.h"

namespace rt::win32 {

// The system services on Windows: command lines resolved by Windows' rules made safe (see
// resolveCommandLine) and started detached by the program's full path, addresses handed to the
// shell's opener, and text files opened as files on a disk only.
class Win32System final : public SystemServices {
public:
    long startProcess(const ProcessRequest& request) override;
    void openAddress(const std::string& address, int showCommand) override;
    // The forms already name files as Windows does.
    std::string nativePath(const std::string& formPath, const std::string&) override { return formPath; }
    std::unique_ptr<TextFile> openTextFile(const std::string& formPath, const std::string& programFolder) override;
    std::optional<std::vector<std::uint8_t>> readFile(const std::string& formPath, const std::string& programFolder,
                                                      std::size_t limit) override;
};

}  // namespace rt::win32

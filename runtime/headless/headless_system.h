#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/ports/system_services.h"

namespace rt::headless {

// The system services for tests: nothing is started or opened, every request is recorded instead,
// and files are what the test says they are.
class HeadlessSystem : public SystemServices {
public:
    std::string folder = "/disc";
    // Replaces the default start-program behaviour (record and return a task number).
    std::function<long(const ProcessRequest&)> onStartProcess;
    // The platform's rules for paths and text files, which the core leaves to the platform. Tests
    // give the host system's own; unset, a path is kept as it is and no text file opens.
    std::function<std::string(const std::string& formPath)> onNativePath;
    std::function<std::unique_ptr<TextFile>(const std::string& formPath)> onOpenTextFile;
    // A file readFile finds, by its form path; nothing means no such file. Unset, no file is there.
    // Called on whichever thread reads the file.
    std::function<std::optional<std::vector<std::uint8_t>>(const std::string& formPath)> onReadFile;

    // --- Reading back ---
    // The messages of the errors written to the error output.
    std::vector<std::string> errors;
    std::vector<ProcessRequest> startedProcesses;
    std::vector<std::string> openedAddresses;
    std::vector<int> openedShowCommands;  // how each opened address asked to be shown

    // --- SystemServices ---
    std::string programFolder() override { return folder; }
    std::string nativePath(const std::string& formPath) override;
    std::unique_ptr<TextFile> openTextFile(const std::string& formPath) override;
    std::optional<std::vector<std::uint8_t>> readFile(const std::string& formPath, std::size_t limit) override;
    long startProcess(const ProcessRequest& request) override;
    void openAddress(const std::string& address, int showCommand) override;
    void logError(const std::string& title, const std::string& text) override;
};

}  // namespace rt::headless

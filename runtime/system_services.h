#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/text_file.h"

namespace rt {

// A program to start, as the form wrote it. The line stays whole, since each platform finds the
// program in it by its own rules: POSIX splits it without a shell, Windows hands it to the program
// it names, which parses its own command line.
struct ProcessRequest {
    std::string commandLine;
    // The program folder the line may begin with: one name however many blanks it holds.
    std::string programFolder;
    int windowStyle = 1;  // 0 hidden, 1 normal with focus; advisory where the desktop cannot impose it
};

// What the operating system does for the program apart from its windows: starting programs, opening
// addresses, naming and reading files. A window system's backend is made with its system's services
// and hands these requests on to them; on Linux the SDL backend runs with the POSIX services.
class SystemServices {
public:
    virtual ~SystemServices() = default;
    // See Backend for what each does; the program folder is passed in, as the backend knows it.
    virtual long startProcess(const ProcessRequest& request) = 0;
    virtual void openAddress(const std::string& address, int showCommand) = 0;
    virtual std::string nativePath(const std::string& formPath, const std::string& programFolder) = 0;
    virtual std::unique_ptr<TextFile> openTextFile(const std::string& formPath, const std::string& programFolder) = 0;
    virtual std::optional<std::vector<std::uint8_t>> readFile(const std::string& formPath,
                                                              const std::string& programFolder, std::size_t limit) = 0;
};

}  // namespace rt

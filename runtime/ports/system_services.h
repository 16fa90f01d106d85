#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/ports/text_file.h"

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

// What the operating system does for the program apart from its windows: the program's folder,
// naming and reading files, starting programs, opening addresses, and the diagnostic output. A port
// of its own beside the window system (window_system.h): the platform gives both to the application,
// and neither calls the other. On Linux the POSIX services run beside the SDL backend.
class SystemServices {
public:
    virtual ~SystemServices() = default;

    // The folder holding the program file, without a final separator.
    virtual std::string programFolder() = 0;

    // This system's own name for a path the forms built as their system does: the program folder,
    // which is kept as it is, then names joined by "\".
    virtual std::string nativePath(const std::string& formPath) = 0;
    // Opens a text file, named as the forms name it, for reading items from. Raises RuntimeError
    // when it cannot be opened or is not a regular file.
    virtual std::unique_ptr<TextFile> openTextFile(const std::string& formPath) = 0;
    // The whole of a file in one read, or nothing when there is no file of that name; the path is as
    // for openTextFile. Throws RuntimeError when the file cannot be read, is not a plain file, or is
    // larger than `limit` bytes (checked before anything is allocated for it). May be called from any
    // thread.
    virtual std::optional<std::vector<std::uint8_t>> readFile(const std::string& formPath, std::size_t limit) = 0;

    // Finds the program the request's line names and starts it detached; returns its task number.
    // Raises RuntimeError if it names no program or the program cannot start.
    virtual long startProcess(const ProcessRequest& request) = 0;
    // Hands an address to the desktop's opener; the result is not reported. `showCommand` is how
    // the opened program's window is shown (0 hidden, 1 normal), where the desktop lets it be chosen.
    virtual void openAddress(const std::string& address, int showCommand) = 0;

    // Writes an error to the program's diagnostic output, where it stays after the program has
    // ended and where it is read when no window can show it. It is the process's, not a window's:
    // it still works where no window system could be reached.
    virtual void logError(const std::string& title, const std::string& text) = 0;
};

}  // namespace rt

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/ports/system_services.h"
#include "runtime/services/leading_program.h"

namespace rt::win32 {

// A program to start, as CreateProcess takes it: the program file by its full path, and the
// command line the program receives and parses itself.
struct WindowsCommand {
    std::string application;
    std::string commandLine;
    // What follows the program's quoted name in commandLine, as written.
    std::string arguments;
    // The folder the program starts in: a program on the disc its own folder, as Explorer gives a
    // program the reader double-clicks, so that one that finds its files through the working folder
    // finds them; the file manager the program folder, the folder it opens.
    std::string workingFolder;
};

// No command line is longer than this on Windows, counted in UTF-16 units with its terminating NUL.
constexpr std::size_t longestCommandLine = 32767;

// What the shell is asked to start when CreateProcess refuses a program that Windows marks as
// needing an administrator (error 740, ERROR_ELEVATION_REQUIRED: a setup.exe, or a manifest asking for
// it): the same program, arguments and folder, through ShellExecuteEx, which shows the system's
// consent prompt. Any other error is reported as it is.
struct ShellRequest {
    std::string file;
    std::string parameters;
    std::string directory;
};
std::optional<ShellRequest> shellRetryFor(const WindowsCommand& command, unsigned long createProcessError);

// The file system as the resolver sees it. Tests give a temporary folder or a fake.
class FileLookup {
public:
    virtual ~FileLookup() = default;
    // Whether `path` names an existing file that is not a folder.
    virtual bool isFile(const std::string& path) const = 0;
};

// The real file system, asked through the UTF-16 calls so that any name works (defined with the
// system services: the rules above are plain C++, so tools on other systems can apply them too).
class SystemFileLookup final : public FileLookup {
public:
    bool isFile(const std::string& path) const override;
};

// How far the program's name may reach in a line that begins with `programFolder` and a
// separator: past them, and never beyond the longest command line.
ProgramBounds programBounds(std::string_view programFolder);

// Turns a command line built the way the forms build them, such as
// "C:\My Disc\tools\viewer.exe --page 3" with an unquoted folder that may hold blanks, into the
// program to start and its command line, by Windows' own rules made safe:
// - the program is the longest leading part of the line, ending at a blank or at the line's end,
//   that names an existing file, and never ends inside `programFolder`, which is one name however
//   many blanks it holds. It is started by that full path, so a shorter name planted on the disc
//   ("C:\My" beside "C:\My Disc") is never what runs;
// - the program gets its command line whole, as written after its name, behind its own name in
//   quotes: Windows programs parse their command line themselves;
// - "explorer.exe" or "explorer" as the first word is the file manager in `windowsFolder`, never
//   a file of that name on the disc or in the current folder. A folder on the program folder after
//   it is quoted: Explorer takes a comma as the end of an argument, and "书, 第2版" is one folder;
//   a drive's root goes as X:\, which needs no quotes.
// Raises RuntimeError: fileNotFound when the line is blank or names no file that exists,
// invalidArgument when it holds a NUL byte or the command line would exceed longestCommandLine.
WindowsCommand resolveCommandLine(std::string_view line, std::string_view programFolder, std::string_view windowsFolder,
                                  const FileLookup& lookup);

}  // namespace rt::win32

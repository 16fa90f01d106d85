#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ports/system_services.h"
#include "runtime/services/leading_program.h"

namespace rt::posix {

// A command line split as this system starts programs: the program file and its arguments.
struct ResolvedCommand {
    std::string program;
    std::vector<std::string> arguments;
    int windowStyle = 1;  // 0 hidden, 1 normal with focus; advisory where the desktop cannot impose it
    // The folder the program starts in; empty: the program's own folder, as a program on the disc
    // finds its files beside itself. The file manager starts in the disc folder it opens.
    std::string workingFolder;
};

// The file system as the command-line resolver sees it. Tests give a fake or a temporary folder.
class ProgramLookup {
public:
    virtual ~ProgramLookup() = default;
    // Whether `path` names an existing regular file, after following symbolic links.
    virtual bool isFile(const std::string& path) const = 0;
    // The path of the regular file `path` names, or nothing. On a disc names are found regardless
    // of letter case below `knownFolder` (see findIgnoringCase); by default only exactly.
    virtual std::optional<std::string> existingFile(const std::string& path, std::string_view knownFolder) const {
        (void)knownFolder;
        return isFile(path) ? std::optional<std::string>(path) : std::nullopt;
    }
    // The full path of the executable regular file called `name` in the system's program search
    // folders, or nothing. Never looks in the current folder.
    virtual std::optional<std::string> searchPath(const std::string& name) const = 0;
};

// The real file system. The search folders are $PATH as it is at each call, or the system's
// default list when it is unset; a fixed list can be given instead, which is how tests avoid
// changing the process's environment.
class SystemProgramLookup final : public ProgramLookup {
public:
    SystemProgramLookup() = default;
    explicit SystemProgramLookup(std::string searchFolders) : fixedFolders_(std::move(searchFolders)) {}

    bool isFile(const std::string& path) const override;
    std::optional<std::string> existingFile(const std::string& path, std::string_view knownFolder) const override;
    std::optional<std::string> searchPath(const std::string& name) const override;

private:
    std::optional<std::string> fixedFolders_;
};

// Splits `text` into arguments: blanks (spaces and tabs) separate them, double quotes group
// blanks into one and are removed, and "" stands for an empty argument. Nothing else is special.
std::vector<std::string> splitArguments(std::string_view text);

// How far the program's name may reach in `line`, a line whose first word holds a folder
// separator: past that separator, and past `knownFolder` when the line begins with it; never
// beyond this system's path limit.
ProgramBounds programBounds(std::string_view line, std::string_view knownFolder);

// Turns a command line built the way the forms build them for their own system, such as
// "<folder>\tools\viewer.exe --page 3" with an unquoted folder that may hold blanks, into the
// program to start and its arguments.
//
// The program is the longest leading part of the line, ending at a blank or at the line's end,
// that names an existing file once "\" is mapped to "/", found below `knownFolder` regardless of
// letter case as a disc's readers find it (the program is then the name as it exists). Only parts holding a folder
// separator are looked up that way; a bare first word such as "notepad" is searched for in the program search folders
// only, never in the current folder. The rest of the line becomes the arguments, as written (see splitArguments).
//
// The forms open folders with "explorer.exe <folder>". The file manager reads its command line
// whole, so it gets the rest of the line, blanks included and "\" mapped to "/", as its one
// argument; where no program of that name exists, the desktop's opener xdg-open stands in for it.
// Lines whose first word names no folder are never looked up as files in the current folder.
//
// Raises RuntimeError: fileNotFound when the line is blank or names no program that exists,
// invalidArgument when it holds a NUL byte. Whether the program may be run is the launcher's
// question, not this one's.
//
// `knownFolder`, when the line begins with it, is a folder whose blanks belong to its name: the
// program is never taken to end inside it.
ResolvedCommand resolveCommandLine(std::string_view commandLine, int windowStyle, const ProgramLookup& lookup,
                                   std::string_view knownFolder = {});

// The request's line resolved as above, with its program folder as the known folder.
inline ResolvedCommand resolveCommandLine(const ProcessRequest& request, const ProgramLookup& lookup) {
    return resolveCommandLine(request.commandLine, request.windowStyle, lookup, request.programFolder);
}

}  // namespace rt::posix

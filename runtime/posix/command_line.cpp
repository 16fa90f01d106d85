#include "runtime/posix/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "runtime/posix/disc_names.h"
#include "runtime/posix/native_path.h"
#include "runtime/runtime_error.h"
#include "runtime/services/leading_program.h"

namespace rt::posix {

namespace {

bool hasSeparator(std::string_view text) { return text.find_first_of("/\\") != std::string_view::npos; }

std::string defaultSearchFolders() {
    const std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
    if (size == 0) return "/usr/bin:/bin";
    std::string folders(size, '\0');
    ::confstr(_CS_PATH, folders.data(), size);
    folders.resize(size - 1);
    return folders;
}

// The file manager reads its command line whole: everything after its name is the one folder to
// open, blanks included, since the forms never quote the folder. Whether the file manager is a
// program of that name or the desktop's opener standing in for it, it gets the folder that way.
ResolvedCommand fileManagerRequest(std::string program, std::string_view firstWord, std::string_view line,
                                   int windowStyle, std::string_view knownFolder) {
    ResolvedCommand request;
    request.program = std::move(program);
    request.windowStyle = windowStyle;
    if (line.size() > firstWord.size()) {
        request.arguments.push_back(nativePath(line.substr(firstWord.size() + 1), knownFolder));
    }
    request.workingFolder = std::string(knownFolder);
    return request;
}

// No file name is longer than this system's path limit: a longer part of a line is never looked
// up, which keeps a line of many blanks from costing one lookup of its whole length per blank.
constexpr std::size_t longestPath = 4096;

}  // namespace

bool SystemProgramLookup::isFile(const std::string& path) const {
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> SystemProgramLookup::existingFile(const std::string& path,
                                                             std::string_view knownFolder) const {
    std::string found = findIgnoringCase(path, knownFolder);
    if (!isFile(found)) return std::nullopt;
    return found;
}

std::optional<std::string> SystemProgramLookup::searchPath(const std::string& name) const {
    if (name.empty() || name.find_first_of(std::string_view("/\0", 2)) != std::string::npos) return std::nullopt;
    std::string folders;
    if (fixedFolders_) {
        folders = *fixedFolders_;
    } else if (const char* path = std::getenv("PATH")) {
        folders = path;
    } else {
        folders = defaultSearchFolders();
    }
    std::string_view rest = folders;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        std::string_view folder = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        // An empty or relative entry means the current folder, where a disc's or a download's
        // planted file could take the place of a system program; such entries are passed over.
        if (folder.empty() || folder.front() != '/') continue;
        while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
        std::string candidate(folder);
        if (candidate != "/") candidate += '/';
        candidate += name;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::faccessat(AT_FDCWD, candidate.c_str(), X_OK, AT_EACCESS) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::vector<std::string> splitArguments(std::string_view text) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && isCommandBlank(text[i])) ++i;
        if (i == text.size()) break;
        std::string argument;
        bool quoted = false;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '"') {
                quoted = !quoted;
            } else if (isCommandBlank(c) && !quoted) {
                break;
            } else {
                argument.push_back(c);
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

ProgramBounds programBounds(std::string_view line, std::string_view knownFolder) {
    // A folder the line is known to begin with is one name, blanks and all: the program's name
    // never ends inside it, so a file beside the folder named like its first words is never run.
    const std::size_t firstSeparator = line.find_first_of("/\\");
    return {std::max(firstSeparator + 1, beginsWithFolder(line, knownFolder) ? knownFolder.size() : 0), longestPath};
}

ResolvedCommand resolveCommandLine(std::string_view commandLine, int windowStyle, const ProgramLookup& lookup,
                                   std::string_view knownFolder) {
    const std::string_view line = commandWithoutLeadingBlanks(commandLine);
    // Only parts that reach past the first separator name a file by its folder; the others are
    // bare names, which are never looked for here. The search starts only when the first word
    // itself names a folder: a line such as "explorer.exe /disc" must never find a file relative
    // to the current folder.
    const std::string_view firstWord = firstWordOf(line);
    if (hasSeparator(firstWord)) {
        const std::string native = nativePath(line, knownFolder);
        const auto fileNamed = [&](std::string_view part) {
            return lookup.existingFile(native.substr(0, part.size()), knownFolder);
        };
        if (std::optional<LeadingProgram> program =
                longestLeadingProgram(line, programBounds(line, knownFolder), fileNamed)) {
            return ResolvedCommand{std::move(program->file), splitArguments(line.substr(program->end)), windowStyle};
        }
        throw RuntimeError(error::fileNotFound, RuntimeMessage::fileNotFound, {native});
    }

    const bool fileManager = namesFileManager(firstWord);
    if (std::optional<std::string> program = lookup.searchPath(std::string(firstWord))) {
        if (fileManager) return fileManagerRequest(std::move(*program), firstWord, line, windowStyle, knownFolder);
        return ResolvedCommand{std::move(*program), splitArguments(line.substr(firstWord.size())), windowStyle};
    }
    // No file manager of that name here: the desktop's opener stands in for it. When the opener is
    // missing too, the bare name lets the launcher report it as not found.
    if (fileManager) {
        return fileManagerRequest(lookup.searchPath("xdg-open").value_or("xdg-open"), firstWord, line, windowStyle,
                                  knownFolder);
    }
    throw RuntimeError(error::fileNotFound, RuntimeMessage::fileNotFound, {std::string(firstWord)});
}

}  // namespace rt::posix

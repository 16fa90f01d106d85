#include "runtime/win32/command_line.h"

#include "runtime/runtime_error.h"
#include "runtime/services/leading_program.h"
#include "runtime/text/ascii_case.h"

namespace rt::win32 {

namespace {

// Folder names compare as Windows compares them: "\" and "/" alike, letters in either case.
bool sameFolderName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) {
            if (c == '/') return '\\';
            return lowerAscii(c);
        };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

bool beginsWithFolder(std::string_view line, std::string_view folder) {
    return !folder.empty() && line.size() > folder.size() && sameFolderName(line.substr(0, folder.size()), folder) &&
           (line[folder.size()] == '\\' || line[folder.size()] == '/');
}

// UTF-16 units of UTF-8 text: two for a character past U+FFFF (a lead byte of four), one for any
// other character.
std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) ++units;
        if (byte >= 0xF0) ++units;
    }
    return units;
}

// The program's own name, which leads its command line, quoted since it may hold blanks. A line that
// CreateProcess would refuse (error 206) is refused here with the error an over-long line gets.
WindowsCommand commandOf(std::string program, std::string_view arguments, std::string workingFolder) {
    std::string line;
    line.reserve(program.size() + arguments.size() + 2);
    line += '"';
    line += program;
    line += '"';
    line += arguments;
    if (utf16Length(line) + 1 > longestCommandLine) {
        throw RuntimeError(error::invalidArgument, RuntimeMessage::commandLineTooLong,
                           {program, std::to_string(longestCommandLine)});
    }
    return {std::move(program), std::move(line), std::string(arguments), std::move(workingFolder)};
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isCommandBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isCommandBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The file manager's argument: a folder on the program folder in quotes; a drive's root, where a
// disc's program usually is, as X:\ so that it names the root and not the drive's current folder,
// and without quotes, since a backslash before a closing quote escapes it for most parsers of a
// command line; anything else as written.
std::string fileManagerArguments(std::string_view arguments, std::string_view programFolder) {
    const std::string_view folder = trimmed(arguments);
    const bool onProgramFolder = sameFolderName(folder, programFolder) || beginsWithFolder(folder, programFolder);
    if (folder.empty() || folder.front() == '"' || !onProgramFolder) return std::string(arguments);
    if (folder.size() == 2 && folder[1] == ':') return " " + std::string(folder) + "\\";
    return " \"" + std::string(folder) + "\"";
}

// The folder a program path lies in, as written.
std::string folderOf(std::string_view program) {
    const std::size_t slash = program.find_last_of("\\/");
    return std::string(program.substr(0, slash == std::string_view::npos ? 0 : slash));
}

}  // namespace

ProgramBounds programBounds(std::string_view programFolder) { return {programFolder.size() + 2, longestCommandLine}; }

WindowsCommand resolveCommandLine(std::string_view commandLine, std::string_view programFolder,
                                  std::string_view windowsFolder, const FileLookup& lookup) {
    const std::string_view line = commandWithoutLeadingBlanks(commandLine);
    const std::string_view firstWord = firstWordOf(line);
    if (namesFileManager(firstWord)) {
        std::string program = std::string(windowsFolder) + "\\explorer.exe";
        return commandOf(std::move(program), fileManagerArguments(line.substr(firstWord.size()), programFolder),
                         std::string(programFolder));
    }

    // Only a line on the program folder names a program: a bare name would have Windows search
    // the current folder first, where anything may lie.
    if (!beginsWithFolder(line, programFolder)) {
        throw RuntimeError(error::fileNotFound, RuntimeMessage::fileNotFound, {std::string(firstWord)});
    }
    const auto fileNamed = [&](std::string_view part) {
        std::string file(part);
        return lookup.isFile(file) ? std::optional<std::string>(std::move(file)) : std::nullopt;
    };
    if (std::optional<LeadingProgram> program = longestLeadingProgram(line, programBounds(programFolder), fileNamed)) {
        const std::string folder = folderOf(program->file);
        return commandOf(std::move(program->file), line.substr(program->end), folder);
    }
    throw RuntimeError(error::fileNotFound, RuntimeMessage::fileNotFound, {std::string(line)});
}

std::optional<ShellRequest> shellRetryFor(const WindowsCommand& command, unsigned long createProcessError) {
    constexpr unsigned long elevationRequired = 740;
    if (createProcessError != elevationRequired) return std::nullopt;
    // The shell puts the program's quoted name before the parameters itself.
    std::string_view parameters = command.arguments;
    while (!parameters.empty() && isCommandBlank(parameters.front())) parameters.remove_prefix(1);
    return ShellRequest{command.application, std::string(parameters), command.workingFolder};
}

}  // namespace rt::win32

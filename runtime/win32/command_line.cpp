#include "runtime/win32/command_line.h"

#include <algorithm>

#include "runtime/runtime_error.h"

namespace rt::win32 {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Folder names compare as Windows compares them: "\" and "/" alike, letters in either case.
bool sameFolderName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) {
            if (c == '/') return '\\';
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

bool beginsWithFolder(std::string_view line, std::string_view folder) {
    return !folder.empty() && line.size() > folder.size() && sameFolderName(line.substr(0, folder.size()), folder) &&
           (line[folder.size()] == '\\' || line[folder.size()] == '/');
}

// The program's own name, which leads its command line, quoted since it may hold blanks.
std::string commandLineOf(std::string_view program, std::string_view arguments) {
    std::string line;
    line.reserve(program.size() + arguments.size() + 2);
    line += '"';
    line += program;
    line += '"';
    line += arguments;
    return line;
}

// No command line is longer than this on Windows; a longer part of a line is never looked up.
constexpr std::size_t longestCommandLine = 32767;

}  // namespace

WindowsCommand resolveCommandLine(std::string_view commandLine, std::string_view programFolder,
                                  std::string_view windowsFolder, const FileLookup& lookup) {
    if (commandLine.find('\0') != std::string_view::npos) {
        throw RuntimeError(error::invalidArgument,
                           "Invalid procedure call or argument: a command line holds a NUL byte");
    }
    std::string_view line = commandLine;
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    if (line.empty()) throw RuntimeError(error::fileNotFound, "File not found: " + std::string(commandLine));

    const std::string_view firstWord = line.substr(0, std::min(line.find_first_of(" \t"), line.size()));
    const std::string name = lowerAscii(firstWord);
    if (name == "explorer.exe" || name == "explorer") {
        std::string program = std::string(windowsFolder) + "\\explorer.exe";
        return {program, commandLineOf(program, line.substr(firstWord.size()))};
    }

    // Only a line on the program folder names a program: a bare name would have Windows search
    // the current folder first, where anything may lie.
    if (!beginsWithFolder(line, programFolder)) {
        throw RuntimeError(error::fileNotFound, "File not found: " + std::string(firstWord));
    }
    const std::size_t shortest = programFolder.size() + 2;
    for (std::size_t end = std::min(line.size(), longestCommandLine); end >= shortest; --end) {
        if (end != line.size() && !isBlank(line[end])) continue;
        const std::string program(line.substr(0, end));
        if (lookup.isFile(program)) return {program, commandLineOf(program, line.substr(end))};
    }
    throw RuntimeError(error::fileNotFound, "File not found: " + std::string(line));
}

}  // namespace rt::win32

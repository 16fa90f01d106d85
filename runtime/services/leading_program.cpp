#include "runtime/services/leading_program.h"

#include <algorithm>

#include "runtime/runtime_error.h"
#include "runtime/text/ascii_case.h"

namespace rt {

std::string_view commandWithoutLeadingBlanks(std::string_view commandLine) {
    if (commandLine.find('\0') != std::string_view::npos) {
        throw RuntimeError(error::invalidArgument, RuntimeMessage::commandLineHoldsNul);
    }
    std::string_view line = commandLine;
    while (!line.empty() && isCommandBlank(line.front())) line.remove_prefix(1);
    if (line.empty()) throw RuntimeError(error::fileNotFound, RuntimeMessage::fileNotFound, {std::string(commandLine)});
    return line;
}

std::string_view firstWordOf(std::string_view line) {
    return line.substr(0, std::min(line.find_first_of(" \t"), line.size()));
}

bool namesFileManager(std::string_view firstWord) {
    return sameIgnoringCase(firstWord, "explorer") || sameIgnoringCase(firstWord, "explorer.exe");
}

std::optional<LeadingProgram> longestLeadingProgram(
    std::string_view line, ProgramBounds bounds,
    const std::function<std::optional<std::string>(std::string_view leadingPart)>& fileNamed) {
    // An empty part names nothing, and counting down to it would never end.
    const std::size_t shortest = std::max<std::size_t>(bounds.shortest, 1);
    for (std::size_t end = std::min(line.size(), bounds.longest); end >= shortest; --end) {
        if (end != line.size() && !isCommandBlank(line[end])) continue;
        if (std::optional<std::string> file = fileNamed(line.substr(0, end))) {
            return LeadingProgram{std::move(*file), end};
        }
    }
    return std::nullopt;
}

}  // namespace rt

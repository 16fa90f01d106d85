#pragma once

// The program a command line begins with, as every system finds it: one table, run by each
// system's tests with the bounds that system gives.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/services/leading_program.h"

namespace test {

// In a case's texts, "%D" stands for the disc's folder, which holds a blank, and "%M" for that
// folder up to its blank: a file a disc could have planted beside it.
struct LeadingProgramCase {
    const char* name;
    std::string line;
    std::vector<std::string> files;
    std::optional<std::string> program;  // nothing: the line names no program
    std::string arguments{};             // what follows the program's name in the line
    friend void PrintTo(const LeadingProgramCase& c, std::ostream* out) { *out << c.name; }
};

inline const std::string beyondEveryLimit(40000, 'x');
inline const std::string blanksBeyondEveryLimit(40000, ' ');

inline const LeadingProgramCase leadingProgramCases[] = {
    {"ProgramAlone", "%D\\setup.exe", {"%D\\setup.exe"}, "%D\\setup.exe"},
    {"BlanksInFoldersAndName",
     "%D\\My Tools\\run me.exe --page 3",
     {"%D\\My Tools\\run me.exe"},
     "%D\\My Tools\\run me.exe",
     " --page 3"},
    // The folders are not quoted: a shorter name planted on the disc never wins over the real program.
    {"PlantedShorterPartLoses",
     "%D\\Program Files\\app.exe -x",
     {"%D\\Program", "%D\\Program Files\\app.exe"},
     "%D\\Program Files\\app.exe",
     " -x"},
    {"LongestExistingPartWins",
     "%D\\tool.exe data.txt",
     {"%D\\tool.exe", "%D\\tool.exe data.txt"},
     "%D\\tool.exe data.txt"},
    {"ShorterPartWhereTheLongerNamesNothing", "%D\\tool.exe data.txt", {"%D\\tool.exe"}, "%D\\tool.exe", " data.txt"},
    {"EndsAtATab", "%D\\viewer.exe\t-x", {"%D\\viewer.exe"}, "%D\\viewer.exe", "\t-x"},
    {"TrailingBlanksAreArguments", "%D\\setup.exe  ", {"%D\\setup.exe"}, "%D\\setup.exe", "  "},
    {"NeverEndsInsideAWord", "%D\\setup.exe", {"%D\\set", "%D\\setup"}, std::nullopt},
    // The disc's folder is one name, blanks and all.
    {"NeverEndsInsideTheDiscFolder", "%D\\setup.exe", {"%M"}, std::nullopt},
    {"NothingNamed", "%D\\gone.exe -x", {}, std::nullopt},
    // No system has names this long: such a part is never looked up.
    {"PartBeyondTheSystemsLimit", "%D\\" + beyondEveryLimit, {"%D\\" + beyondEveryLimit}, std::nullopt},
    {"ProgramBeforeATailBeyondTheLimit",
     "%D\\a.exe" + blanksBeyondEveryLimit + "z",
     {"%D\\a.exe"},
     "%D\\a.exe",
     blanksBeyondEveryLimit + "z"},
};

// `text` with the case's stand-ins replaced by the parts of `disc`.
inline std::string onDisc(std::string text, const std::string& disc) {
    const std::string planted = disc.substr(0, disc.find(' '));
    for (std::size_t at; (at = text.find('%')) != std::string::npos;) {
        text.replace(at, 2, text[at + 1] == 'D' ? disc : planted);
    }
    return text;
}

// Checks the case against the core's rule with the bounds a system gives for the line, on a disc
// that holds only the case's files.
inline void expectLeadingProgram(const LeadingProgramCase& c, const std::string& disc,
                                 const std::function<rt::ProgramBounds(std::string_view line)>& boundsOf) {
    ASSERT_NE(disc.find(' '), std::string::npos) << "the disc's folder must hold a blank";
    const std::string line = onDisc(c.line, disc);
    std::set<std::string> files;
    for (const std::string& file : c.files) files.insert(onDisc(file, disc));
    const auto fileNamed = [&](std::string_view part) -> std::optional<std::string> {
        if (files.count(std::string(part)) == 0) return std::nullopt;
        return std::string(part);
    };

    const std::optional<rt::LeadingProgram> found = rt::longestLeadingProgram(line, boundsOf(line), fileNamed);

    if (!c.program) {
        EXPECT_FALSE(found) << found->file;
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->file, onDisc(*c.program, disc));
    EXPECT_EQ(line.substr(found->end), c.arguments);
}

}  // namespace test

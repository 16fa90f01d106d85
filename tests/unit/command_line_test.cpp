#include "runtime/posix/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "runtime/runtime_error.h"
#include "tests/unit/leading_program_cases.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Arguments = std::vector<std::string>;

// A disc-like folder made of real files:
//   My Folder/prog, My (a file planted beside the folder), Book Files/my book.exe,
//   tools/viewer.exe, and three search folders: explorer-bin/explorer.exe, opener-bin/xdg-open
//   and empty-bin.
class Disc {
public:
    Disc() {
        std::string pattern = (fs::temp_directory_path() / "discmenu-cmd-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        for (const char* file : {"My Folder/prog", "My", "Book Files/my book.exe", "tools/viewer.exe",
                                 "explorer-bin/explorer.exe", "opener-bin/xdg-open", "opener-bin/viewer"}) {
            fs::create_directories((root_ / file).parent_path());
            std::ofstream(root_ / file) << "#!/bin/sh\n";
            fs::permissions(root_ / file, fs::perms::owner_all);
        }
        fs::create_directories(root_ / "empty-bin");
    }
    ~Disc() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    // Replaces every "%D" with the disc's folder.
    std::string expand(std::string text) const {
        for (std::size_t at; (at = text.find("%D")) != std::string::npos;) text.replace(at, 2, root_.string());
        return text;
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

struct ResolveCase {
    const char* name;
    const char* commandLine;
    const char* searchFolder;  // under the disc
    const char* program;
    Arguments arguments;
};

// clang-format off
const ResolveCase resolveCases[] = {
    {"ProgramWithArgumentsAndBackslashes", "%D\\tools\\viewer.exe --page 3", "empty-bin", "%D/tools/viewer.exe",
     {"--page", "3"}},
    // "%D/My" exists too; the longest existing file is the program, so the planted one never runs.
    {"FolderWithBlanksBeatsPlantedShorterFile", "%D/My Folder/prog a b", "empty-bin", "%D/My Folder/prog",
     {"a", "b"}},
    // The defined rule is "longest existing file": with the real program gone, the planted file is
    // that. What the rule prevents is choosing it while the longer one exists.
    {"PlantedFileChosenOnlyWhenLongerIsMissing", "%D/My Folder/gone x", "empty-bin", "%D/My", {"Folder/gone", "x"}},
    {"NameWithBlanks", "%D\\Book Files\\my book.exe", "empty-bin", "%D/Book Files/my book.exe", {}},
    {"QuotesGroupArguments", "%D/tools/viewer.exe \"two  words\" \"\" a\"b c\"d \t last", "empty-bin",
     "%D/tools/viewer.exe", {"two  words", "", "ab cd", "last"}},
    {"ArgumentsKeepBackslashes", "%D/tools/viewer.exe C:\\x\\y.txt", "empty-bin", "%D/tools/viewer.exe",
     {"C:\\x\\y.txt"}},
    {"ShellSyntaxIsPlainText", "%D/tools/viewer.exe a;b | c $(touch x) `id` && d > e", "empty-bin",
     "%D/tools/viewer.exe", {"a;b", "|", "c", "$(touch", "x)", "`id`", "&&", "d", ">", "e"}},
    {"BareWordFromTheSearchFolders", "viewer --page 3", "opener-bin", "%D/opener-bin/viewer", {"--page", "3"}},
    {"ExplorerFoundInTheSearchFoldersGetsTheFolderWhole", "explorer.exe %D\\My Folder", "explorer-bin",
     "%D/explorer-bin/explorer.exe", {"%D/My Folder"}},
    {"ExplorerStandInGetsTheFolderWhole", "explorer.exe %D\\My Folder", "opener-bin", "%D/opener-bin/xdg-open",
     {"%D/My Folder"}},
    {"ExplorerAnyCaseWithoutOpenerLeftToTheLauncher", "EXPLORER %D\\My Folder", "empty-bin", "xdg-open",
     {"%D/My Folder"}},
};
// clang-format on

void PrintTo(const ResolveCase& c, std::ostream* out) { *out << c.name; }

class Resolve : public testing::TestWithParam<ResolveCase> {};

TEST_P(Resolve, FindsProgramAndArguments) {
    const ResolveCase& c = GetParam();
    const Disc disc;
    const rt::posix::SystemProgramLookup lookup((disc.root() / c.searchFolder).string());

    const rt::posix::ResolvedCommand request = rt::posix::resolveCommandLine(disc.expand(c.commandLine), 0, lookup);

    EXPECT_EQ(request.program, disc.expand(c.program));
    Arguments expected;
    for (const std::string& argument : c.arguments) expected.push_back(disc.expand(argument));
    EXPECT_EQ(request.arguments, expected);
    EXPECT_EQ(request.windowStyle, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Resolve, testing::ValuesIn(resolveCases),
                         [](const testing::TestParamInfo<ResolveCase>& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    std::string commandLine;
    int error;
    const char* text;
};

// clang-format off
const ErrorCase errorCases[] = {
    {"Empty", "", rt::error::fileNotFound, "File not found: "},
    {"OnlyBlanks", " \t ", rt::error::fileNotFound, "File not found:  \t "},
    {"MissingProgram", "%D\\tools\\gone.exe --page 3", rt::error::fileNotFound,
     "File not found: %D/tools/gone.exe --page 3"},
    {"FolderIsNoProgram", "%D/tools a", rt::error::fileNotFound, "File not found: %D/tools a"},
    {"BareWordNotInSearchFolders", "notthere.exe a", rt::error::fileNotFound, "File not found: notthere.exe"},
    {"NulByte", "%D/tools/viewer.exe a\0b"s, rt::error::invalidArgument, nullptr},
};
// clang-format on

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class ResolveError : public testing::TestWithParam<ErrorCase> {};

TEST_P(ResolveError, RaisesRuntimeError) {
    const ErrorCase& c = GetParam();
    const Disc disc;
    const rt::posix::SystemProgramLookup lookup((disc.root() / "empty-bin").string());
    try {
        rt::posix::resolveCommandLine(disc.expand(c.commandLine), 1, lookup);
        FAIL() << "no error";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), c.error);
        if (c.text) {
            EXPECT_EQ(e.what(), disc.expand(c.text));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ResolveError, testing::ValuesIn(errorCases),
                         [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// Restores the process's working folder and $PATH, which this test changes.
class ProcessStateGuard {
public:
    ProcessStateGuard() : folder_(fs::current_path()) {
        if (const char* path = std::getenv("PATH")) path_ = path;
    }
    ~ProcessStateGuard() {
        fs::current_path(folder_);
        if (path_) {
            ::setenv("PATH", path_->c_str(), 1);
        } else {
            ::unsetenv("PATH");
        }
    }

private:
    fs::path folder_;
    std::optional<std::string> path_;
};

// A bare name is a system program's; a file of that name in the current folder, which a
// downloaded or planted file could be, is never taken, even where $PATH names the current folder
// by an empty or relative entry.
TEST(SystemProgramLookup, BareWordNeverFoundInTheCurrentFolder) {
    const Disc disc;
    const ProcessStateGuard guard;
    fs::current_path(disc.root() / "opener-bin");
    const rt::posix::SystemProgramLookup lookup;  // reads $PATH at each call

    ::setenv("PATH", ("::.:opener-bin:" + (disc.root() / "empty-bin").string()).c_str(), 1);
    EXPECT_EQ(lookup.searchPath("viewer"), std::nullopt);
    EXPECT_THROW(rt::posix::resolveCommandLine("viewer --page 3", 1, lookup), rt::RuntimeError);

    ::setenv("PATH", (disc.root() / "opener-bin/").string().c_str(), 1);
    EXPECT_EQ(lookup.searchPath("viewer"), (disc.root() / "opener-bin/viewer").string());
}

// The file manager's line carries an absolute folder after its name; read as a whole it is also a
// relative path, which a folder called "explorer.exe " in the current folder could answer to.
TEST(SystemProgramLookup, FileManagerLineNeverFoundInTheCurrentFolder) {
    const Disc disc;
    const ProcessStateGuard guard;
    fs::current_path(disc.root());
    const std::string folder = (disc.root() / "opener-bin").string();
    const fs::path planted = disc.root() / ("explorer.exe " + folder);
    fs::create_directories(planted.parent_path());
    std::ofstream(planted) << "#!/bin/sh\n";
    fs::permissions(planted, fs::perms::owner_all);
    ::setenv("PATH", (disc.root() / "opener-bin").string().c_str(), 1);

    const rt::posix::ResolvedCommand request =
        rt::posix::resolveCommandLine("explorer.exe " + folder, 1, rt::posix::SystemProgramLookup());
    EXPECT_EQ(request.program, (disc.root() / "opener-bin/xdg-open").string());
    EXPECT_EQ(request.arguments, std::vector<std::string>{folder});
}

}  // namespace

namespace {

// A file system holding only what it is told, which counts and measures what it is asked.
class CountingLookup final : public rt::posix::ProgramLookup {
public:
    explicit CountingLookup(std::string program) : program_(std::move(program)) {}
    bool isFile(const std::string& path) const override {
        ++asked;
        longest = std::max(longest, path.size());
        return path == program_;
    }
    std::optional<std::string> searchPath(const std::string&) const override { return std::nullopt; }

    mutable std::size_t asked = 0;
    mutable std::size_t longest = 0;

private:
    std::string program_;
};

}  // namespace

// A line of the longest length the launch configuration allows, made of many short words or of
// one long run of blanks, is resolved with lookups no longer than a path can be, so resolving it
// costs time in proportion to the line, not to its square.
TEST(ResolveCommandLine, LongLinesCostLookupsOfBoundedLength) {
    std::string manyWords = "/disc/prog";
    while (manyWords.size() < 32000) manyWords += " a";
    const std::string manyBlanks = "/disc/prog" + std::string(32000, ' ') + "x";
    for (const std::string& line : {manyWords, manyBlanks}) {
        const CountingLookup lookup("/disc/prog");
        const rt::posix::ResolvedCommand request = rt::posix::resolveCommandLine(line, 1, lookup, "/disc");
        EXPECT_EQ(request.program, "/disc/prog");
        EXPECT_LE(lookup.longest, 4096U);
        EXPECT_LE(lookup.asked, 4096U);
    }
}

// The application folder's own name may hold a backslash, which on this system is a character of
// the name: only the separators the forms add after it become "/".
TEST(ResolveCommandLine, BackslashInTheApplicationFolderIsPartOfItsName) {
    const std::string folder = "/media/a\\b disc";
    const CountingLookup lookup(folder + "/tools/viewer.exe");
    const rt::posix::ResolvedCommand request =
        rt::posix::resolveCommandLine(folder + "\\tools\\viewer.exe x\\y", 1, lookup, folder);
    EXPECT_EQ(request.program, folder + "/tools/viewer.exe");
    EXPECT_EQ(request.arguments, (Arguments{"x\\y"}));

    const rt::posix::ResolvedCommand fileManager =
        rt::posix::resolveCommandLine("explorer.exe " + folder, 1, lookup, folder);
    EXPECT_EQ(fileManager.arguments, (Arguments{folder}));

    // A longer folder whose name merely begins like the known one is no part of it.
    const std::string longer = "/media/a\\bc";
    const CountingLookup inLonger("/media/a/bc/x.exe");
    EXPECT_EQ(rt::posix::resolveCommandLine(longer + "\\x.exe", 1, inLonger, "/media/a\\b").program,
              "/media/a/bc/x.exe");
}

class LeadingProgram : public testing::TestWithParam<test::LeadingProgramCase> {};

// The rule every system shares, with the bounds this one gives for a line on the disc's folder.
TEST_P(LeadingProgram, IsTheLongestPartNamingAFileWithinThisSystemsBounds) {
    const std::string disc = "/media/reader/My Disc";
    test::expectLeadingProgram(GetParam(), disc,
                               [&](std::string_view line) { return rt::posix::programBounds(line, disc); });
}

INSTANTIATE_TEST_SUITE_P(Cases, LeadingProgram, testing::ValuesIn(test::leadingProgramCases),
                         [](const testing::TestParamInfo<test::LeadingProgramCase>& info) {
                             return std::string(info.param.name);
                         });

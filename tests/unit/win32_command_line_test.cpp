// How the Windows program finds the program a command line names, and what it hands it.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>

#include "runtime/runtime_error.h"
#include "runtime/win32/command_line.h"
#include "runtime/win32/wide_text.h"
#include "tests/unit/leading_program_cases.h"

namespace {

using rt::win32::resolveCommandLine;
using rt::win32::WindowsCommand;

constexpr const char* disc = "D:\\Book Disc";
constexpr const char* windows = "C:\\windows";

// A disc whose files are given by name.
class FakeDisc final : public rt::win32::FileLookup {
public:
    explicit FakeDisc(std::set<std::string> files) : files_(std::move(files)) {}
    bool isFile(const std::string& path) const override { return files_.count(path) > 0; }

private:
    std::set<std::string> files_;
};

struct ResolveCase {
    const char* name;
    std::string line;
    std::set<std::string> files;
    std::string application;
    std::string commandLine;
};

const std::string d = disc;

const ResolveCase resolveCases[] = {
    {"ProgramAlone", d + "\\setup.exe", {d + "\\setup.exe"}, d + "\\setup.exe", "\"" + d + "\\setup.exe\""},
    {"BlanksInFoldersAndName",
     d + "\\My Tools\\run me.exe --page 3",
     {d + "\\My Tools\\run me.exe"},
     d + "\\My Tools\\run me.exe",
     "\"" + d + "\\My Tools\\run me.exe\" --page 3"},
    // The arguments reach the program exactly as written: it parses its command line itself.
    {"QuotesAndBlanksKept",
     d + "\\viewer.exe  \"two words\" x\\y",
     {d + "\\viewer.exe"},
     d + "\\viewer.exe",
     "\"" + d + "\\viewer.exe\"  \"two words\" x\\y"},
    // A shorter name planted on the disc never runs in the real program's place.
    {"PlantedShorterPrefixLoses",
     d + "\\Program Files\\app.exe -x",
     {d + "\\Program", d + "\\Program Files\\app.exe"},
     d + "\\Program Files\\app.exe",
     "\"" + d + "\\Program Files\\app.exe\" -x"},
    {"LongestExistingPartWins",
     d + "\\tool.exe data.txt",
     {d + "\\tool.exe", d + "\\tool.exe data.txt"},
     d + "\\tool.exe data.txt",
     "\"" + d + "\\tool.exe data.txt\""},
    {"FolderInOtherLetterCase",
     "d:\\book disc\\setup.exe",
     {"d:\\book disc\\setup.exe"},
     "d:\\book disc\\setup.exe",
     "\"d:\\book disc\\setup.exe\""},
    {"ForwardSlashes",
     d + "\\bin/start.exe",
     {d + "\\bin/start.exe"},
     d + "\\bin/start.exe",
     "\"" + d + "\\bin/start.exe\""},
    // The file manager is the system's, whatever lies on the disc under its name.
    {"ExplorerKeyword",
     "explorer.exe " + d,
     {d + "\\explorer.exe", "explorer.exe"},
     std::string(windows) + "\\explorer.exe",
     "\"" + std::string(windows) + "\\explorer.exe\" \"" + d + "\""},
    {"ExplorerWithoutExtension",
     "Explorer " + d,
     {},
     std::string(windows) + "\\explorer.exe",
     "\"" + std::string(windows) + "\\explorer.exe\" \"" + d + "\""},
};

// Explorer ends an argument at a comma as well as at a blank: the folder it opens is quoted, and a
// drive's root names the root.
struct FileManagerCase {
    const char* name;
    std::string folder;
    std::string argument;
};

const FileManagerCase fileManagerCases[] = {
    {"Blanks", "D:\\Book Disc", "\"D:\\Book Disc\""},
    {"CommaAndChinese", "D:\\书, 第2版 disc", "\"D:\\书, 第2版 disc\""},
    {"DriveRoot", "E:", "E:\\"},
};

class FileManager : public testing::TestWithParam<FileManagerCase> {};

TEST_P(FileManager, OpensTheDiscFolderAsOneQuotedArgumentInIt) {
    const FileManagerCase& c = GetParam();
    const WindowsCommand command = resolveCommandLine("explorer.exe " + c.folder, c.folder, windows, FakeDisc({}));
    EXPECT_EQ(command.commandLine, "\"" + std::string(windows) + "\\explorer.exe\" " + c.argument);
    EXPECT_EQ(command.workingFolder, c.folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileManager, testing::ValuesIn(fileManagerCases),
                         [](const testing::TestParamInfo<FileManagerCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(WindowsCommandLine, AProgramStartsInItsOwnFolder) {
    const WindowsCommand command =
        resolveCommandLine(d + "\\tools\\run.exe -x", disc, windows, FakeDisc({d + "\\tools\\run.exe"}));
    EXPECT_EQ(command.workingFolder, d + "\\tools");
    EXPECT_EQ(command.arguments, " -x");
}

// CreateProcess takes at most 32767 UTF-16 units with the closing NUL; the program's quoted name
// counts too, and a character past U+FFFF counts twice.
TEST(WindowsCommandLine, ALineOverWindowsLimitIsRefusedAsTooLong) {
    const std::string program = d + "\\a.exe";
    const std::size_t quotedName = program.size() + 2;
    const std::size_t room = rt::win32::longestCommandLine - 1 - quotedName;  // for the blank and the arguments
    const auto resolve = [&](const std::string& arguments) {
        return resolveCommandLine(program + " " + arguments, disc, windows, FakeDisc({program}));
    };
    EXPECT_EQ(resolve(std::string(room - 1, 'x')).commandLine.size(), rt::win32::longestCommandLine - 1);
    for (const std::string& arguments : {std::string(room, 'x'), std::string(room - 2, 'x') + "\xF0\x9F\x93\x96"}) {
        int error = 0;
        try {
            resolve(arguments);
        } catch (const rt::RuntimeError& e) {
            error = e.number();
        }
        EXPECT_EQ(error, rt::error::invalidArgument) << "arguments of " << arguments.size() << " bytes";
    }
}

// Error 740 alone goes to the shell, with the same program, arguments and folder; the shell names the
// program itself.
TEST(WindowsCommandLine, OnlyElevationRequiredIsRetriedThroughTheShell) {
    const WindowsCommand command =
        resolveCommandLine(d + "\\setup.exe  /q \"a b\"", disc, windows, FakeDisc({d + "\\setup.exe"}));
    const auto retry = rt::win32::shellRetryFor(command, 740);
    ASSERT_TRUE(retry.has_value());
    EXPECT_EQ(retry->file, d + "\\setup.exe");
    EXPECT_EQ(retry->parameters, "/q \"a b\"");
    EXPECT_EQ(retry->directory, d);
    for (const unsigned long other : {2ul, 5ul, 193ul, 206ul, 1223ul})
        EXPECT_FALSE(rt::win32::shellRetryFor(command, other));
}

class Resolve : public testing::TestWithParam<ResolveCase> {};

TEST_P(Resolve, FindsProgramByItsFullPathAndPassesTheLineWhole) {
    const ResolveCase& c = GetParam();
    const WindowsCommand command = resolveCommandLine(c.line, disc, windows, FakeDisc(c.files));
    EXPECT_EQ(command.application, c.application);
    EXPECT_EQ(command.commandLine, c.commandLine);
}

INSTANTIATE_TEST_SUITE_P(Cases, Resolve, testing::ValuesIn(resolveCases),
                         [](const testing::TestParamInfo<ResolveCase>& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::string line;
    std::set<std::string> files;
    int error;
};

const RefusedCase refusedCases[] = {
    {"Blank", "  \t", {}, rt::error::fileNotFound},
    {"NulByte", d + std::string("\\a.exe\0b", 8), {d + "\\a.exe"}, rt::error::invalidArgument},
    {"MissingProgram", d + "\\missing.exe", {}, rt::error::fileNotFound},
    // "D:\Book" beside "D:\Book Disc" is never taken for the start of the line.
    {"NameBesideTheFolder", d + "\\missing.exe", {"D:\\Book"}, rt::error::fileNotFound},
    // A bare name would be looked for in the current folder first.
    {"BareName", "notepad.exe", {"notepad.exe"}, rt::error::fileNotFound},
    {"OtherFolder", "D:\\Book Discs\\a.exe", {"D:\\Book Discs\\a.exe"}, rt::error::fileNotFound},
};

class Refuse : public testing::TestWithParam<RefusedCase> {};

TEST_P(Refuse, RaisesTheRuntimeError) {
    const RefusedCase& c = GetParam();
    try {
        resolveCommandLine(c.line, disc, windows, FakeDisc(c.files));
        FAIL() << "resolved";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), c.error) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Refuse, testing::ValuesIn(refusedCases),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// A disc folder with blanks and Chinese characters, on the real file system: names go through
// UTF-16 both ways.
TEST(WindowsCommandLine, FindsRealFilesUnderChineseFolderNames) {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    const std::string root = rt::win32::narrow(temp) + "书 光盘 " + std::to_string(GetCurrentProcessId());
    const std::string tools = root + "\\工具 箱";
    ASSERT_TRUE(CreateDirectoryW(rt::win32::widen(root).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(rt::win32::widen(tools).c_str(), nullptr));
    const std::string program = tools + "\\阅读 器.exe";
    HANDLE file = CreateFileW(rt::win32::widen(program).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);

    const WindowsCommand command =
        resolveCommandLine(program + " 第一 页", root, windows, rt::win32::SystemFileLookup());
    EXPECT_EQ(command.application, program);
    EXPECT_EQ(command.commandLine, "\"" + program + "\" 第一 页");
    EXPECT_FALSE(rt::win32::SystemFileLookup().isFile(tools));

    DeleteFileW(rt::win32::widen(program).c_str());
    RemoveDirectoryW(rt::win32::widen(tools).c_str());
    RemoveDirectoryW(rt::win32::widen(root).c_str());
}

class LeadingProgram : public testing::TestWithParam<test::LeadingProgramCase> {};

// The rule every system shares, with the bounds this one gives for a line on the disc's folder.
TEST_P(LeadingProgram, IsTheLongestPartNamingAFileWithinThisSystemsBounds) {
    const std::string disc = "D:\\My Disc";
    test::expectLeadingProgram(GetParam(), disc, [&](std::string_view) { return rt::win32::programBounds(disc); });
}

INSTANTIATE_TEST_SUITE_P(Cases, LeadingProgram, testing::ValuesIn(test::leadingProgramCases),
                         [](const testing::TestParamInfo<test::LeadingProgramCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

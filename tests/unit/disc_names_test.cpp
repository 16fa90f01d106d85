// Names on a disc are found regardless of letter case, an exact name first, as the disc's readers'
// system finds them; the program only ever reads the folder.
#include "runtime/posix/disc_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/posix/command_line.h"
#include "runtime/posix/posix_system.h"

namespace {

namespace fs = std::filesystem;

class DiscFolder {
public:
    explicit DiscFolder(const std::vector<std::string>& files) {
        std::string pattern = (fs::temp_directory_path() / "discmenu-names-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        for (const std::string& file : files) {
            fs::create_directories((root_ / file).parent_path());
            std::ofstream(root_ / file) << file;
        }
    }
    ~DiscFolder() {
        std::error_code ignored;
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root_, ignored);
    }
    std::string root() const { return root_.string(); }

private:
    fs::path root_;
};

struct NameCase {
    const char* name;
    std::vector<std::string> files;
    std::string asked;
    std::string found;  // relative to the disc; empty: not found, the asked path comes back
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

const NameCase nameCases[] = {
    {"ExactName", {"velk.avi"}, "velk.avi", "velk.avi"},
    {"UpperCaseDisc", {"VELK.AVI"}, "velk.avi", "VELK.AVI"},
    {"MixedCaseAsked", {"velk.avi"}, "Velk.Avi", "velk.avi"},
    {"EveryComponent", {"VELKBOOK/BOOK.EXE"}, "velkbook/book.exe", "VELKBOOK/BOOK.EXE"},
    {"FolderOnlyDiffers", {"VelkBook/book.exe"}, "velkbook/book.exe", "VelkBook/book.exe"},
    {"ExactWinsOverCaseTwins", {"VELK.AVI", "velk.avi", "Velk.avi"}, "velk.avi", "velk.avi"},
    {"TwinsFirstInByteOrder", {"velk.AVI", "VELK.avi", "Velk.avi"}, "velk.avi", "VELK.avi"},
    {"ExactFolderThenCaseFile", {"velkbook/BOOK.EXE", "VELKBOOK/book.exe"}, "velkbook/book.exe", "velkbook/BOOK.EXE"},
    {"Missing", {"other.avi"}, "velk.avi", ""},
    {"MissingInsideFolder", {"VELKBOOK/readme.txt"}, "velkbook/book.exe", ""},
    {"OnlyLettersAToZFold", {"VELK_1.AVI"}, "velk-1.avi", ""},
    {"NonAsciiKeptExact", {"光盘/BOOK.EXE"}, "光盘/book.exe", "光盘/BOOK.EXE"},
};

class FindIgnoringCase : public testing::TestWithParam<NameCase> {};

TEST_P(FindIgnoringCase, FindsTheNameAsADiscsReaderWould) {
    const NameCase& c = GetParam();
    const DiscFolder disc(c.files);
    const std::string asked = disc.root() + "/" + c.asked;
    const std::string want = c.found.empty() ? asked : disc.root() + "/" + c.found;
    EXPECT_EQ(rt::posix::findIgnoringCase(asked, disc.root()), want);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindIgnoringCase, testing::ValuesIn(nameCases),
                         [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST(FindIgnoringCaseOutsideTheDisc, TakesOnlyExactNames) {
    const DiscFolder disc({"VELK.AVI"});
    // The known folder itself is a real name and is never folded.
    const std::string upperFolder = disc.root() + "/VELK.AVI";
    EXPECT_EQ(rt::posix::findIgnoringCase(disc.root() + "/velk.avi", {}), disc.root() + "/velk.avi");
    EXPECT_EQ(rt::posix::findIgnoringCase(disc.root() + "/velk.avi", disc.root() + "/other"),
              disc.root() + "/velk.avi");
    EXPECT_EQ(rt::posix::findIgnoringCase(upperFolder, disc.root()), upperFolder);
}

// The three names the program adds and the program named in command.ini, on a read-only disc
// whose names are all upper case, as an ISO 9660 disc without extensions shows them.
TEST(DiscNamesThroughTheSystemServices, ReadOnlyUpperCaseDiscFindsEveryName) {
    const DiscFolder disc({"VELK.AVI", "COMMAND.INI", "VELKBOOK/BOOK.EXE", "CONTENT/VIEWER.EXE"});
    ::chmod((disc.root() + "/VELKBOOK").c_str(), 0555);
    ::chmod(disc.root().c_str(), 0555);
    rt::posix::PosixSystem system(disc.root());
    EXPECT_EQ(system.nativePath(disc.root() + "\\velk.avi"), disc.root() + "/VELK.AVI");
    EXPECT_EQ(system.openTextFile(disc.root() + "\\command.ini")->readItem(), "COMMAND.INI");

    const rt::posix::SystemProgramLookup lookup("/usr/bin:/bin");
    const rt::posix::ResolvedCommand catalogue =
        rt::posix::resolveCommandLine(disc.root() + "\\velkbook\\book.exe", 0, lookup, disc.root());
    EXPECT_EQ(catalogue.program, disc.root() + "/VELKBOOK/BOOK.EXE");
    const rt::posix::ResolvedCommand content =
        rt::posix::resolveCommandLine(disc.root() + "\\content\\viewer.exe --page 3", 1, lookup, disc.root());
    EXPECT_EQ(content.program, disc.root() + "/CONTENT/VIEWER.EXE");
    EXPECT_EQ(content.arguments, (std::vector<std::string>{"--page", "3"}));
}

}  // namespace

// Files a reader's program needs must be on the finished disc as themselves: never a symbolic link,
// which the image keeps as a link (Windows readers see nothing; its target is looked up on the
// reader's machine), and never outside the disc folder. Any link that is absolute or leads outside
// is an error too. The check fails on each, so no image is made.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tests/kit/kit_fixture.h"

namespace kit_test {
namespace {

namespace fs = std::filesystem;

struct BoundaryCase {
    const char* name;
    std::function<void(const DiscFolder&)> change;  // applied to the good disc
    const char* error;                              // a line "error   ...<error>..."
};

void PrintTo(const BoundaryCase& c, std::ostream* out) { *out << c.name; }

const BoundaryCase boundaryCases[] = {
    {"ProgramLinkedInsideTheFolder",
     [](const DiscFolder& disc) {
         disc.remove("discmenu");
         disc.linuxProgram("bin/discmenu");
         disc.link("discmenu", "bin/discmenu");
     },
     "programs: discmenu is a symbolic link to bin/discmenu"},
    {"WindowsProgramLinkedAbsolutely",
     [](const DiscFolder& disc) {
         disc.windowsProgram("bin/menu.exe");
         disc.link("discmenu.exe", disc.folder() / "bin/menu.exe");
     },
     "programs: discmenu.exe is a symbolic link to /"},
    {"IntroLinkedOutside",
     [](const DiscFolder& disc) {
         fs::copy(disc.folder() / "velk.avi", disc.root() / "clip.avi");
         disc.remove("velk.avi");
         disc.link("velk.avi", "../clip.avi");
     },
     "intro: velk.avi is a symbolic link to ../clip.avi"},
    {"CatalogueLinkedInsideTheFolder",
     [](const DiscFolder& disc) {
         disc.remove("velkbook");
         disc.linuxProgram("bin/book");
         disc.link("velkbook/book.exe", "../bin/book");
     },
     "catalogue: velkbook/book.exe is a symbolic link to ../bin/book"},
    {"CatalogueFolderLinked",
     [](const DiscFolder& disc) {
         disc.remove("velkbook");
         disc.linuxProgram("books/book.exe");
         disc.link("velkbook", "books");
     },
     "catalogue: velkbook/book.exe is reached through velkbook, a symbolic link to books"},
    {"ContentProgramLinked",
     [](const DiscFolder& disc) {
         disc.file("command.ini", "content\\viewer\r\n");
         disc.linuxProgram("bin/viewer");
         disc.link("content/viewer", "../bin/viewer");
     },
     "command.ini on Linux: content/viewer is a symbolic link to ../bin/viewer"},
    {"OtherFileLinkedAbsolutely", [](const DiscFolder& disc) { disc.link("docs/hosts", "/etc/hosts"); },
     "docs/hosts: is a symbolic link to /etc/hosts, an absolute path"},
    {"OtherFileLinkedOutside",
     [](const DiscFolder& disc) {
         disc.file("../notes.txt", "a");
         disc.link("docs/notes.txt", "../../notes.txt");
     },
     "docs/notes.txt: is a symbolic link to ../../notes.txt, outside the disc folder"},
    {"WindowsContentOutside",
     [](const DiscFolder& disc) {
         disc.windowsProgram("discmenu.exe");
         disc.windowsProgram("../outside/probe.exe");
         disc.file("command.ini", "..\\outside\\probe.exe\r\n");
     },
     "command.ini on Windows: ..\\outside\\probe.exe lies outside the disc folder"},
    {"LinuxContentOutside",
     [](const DiscFolder& disc) {
         disc.linuxProgram("../outside/probe");
         disc.file("command.ini", "../outside/probe\r\n");
     },
     "command.ini on Linux: ../outside/probe lies outside the disc folder"},
};

class DiscBoundary : public testing::TestWithParam<BoundaryCase> {};

TEST_P(DiscBoundary, IsAnErrorAndMakesNoImage) {
    const DiscFolder disc;
    disc.makeGood();
    GetParam().change(disc);
    const fs::path image = disc.root() / "disc.iso";
    const KitRun result = runKit({"image", disc.folder().string(), "-o", image.string()});
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_TRUE(result.hasLine("error", GetParam().error)) << result.output;
    EXPECT_FALSE(fs::exists(image));
}

INSTANTIATE_TEST_SUITE_P(Discs, DiscBoundary, testing::ValuesIn(boundaryCases),
                         [](const testing::TestParamInfo<BoundaryCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kit_test

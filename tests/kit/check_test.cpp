// discmenu-kit check on disc folders a publisher may bring: what a reader on each system would meet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/kit/kit_fixture.h"
#include "tests/unit/picture_fixtures.h"

namespace kit_test {
namespace {

// The line "内容\查看器 --page 3" in each encoding command.ini may be saved in.
const std::string viewerLineUtf16 = utf16LittleEndian(u"内容\\查看器 --page 3\r\n");
const std::string viewerLineGb18030 = "\xC4\xDA\xC8\xDD\\\xB2\xE9\xBF\xB4\xC6\xF7 --page 3\r\n";

// An intro made by ffmpeg from a test picture with these output options, as velk.avi.
void putIntro(const DiscFolder& disc, const std::vector<std::string>& options) {
    const std::string clip = (disc.root() / "clip").string();
    std::vector<std::string> argv{KIT_FFMPEG, "-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=10",
                                  "-t",       "1"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(clip);
    const KitRun made = run(argv);
    ASSERT_EQ(made.status, 0) << made.output;
    disc.remove("velk.avi");
    disc.copyIn(clip, "velk.avi");
}

// An intro in a codec and a container Windows 7 does not read, VP9 in WebM, made by ffmpeg;
// wider than the video area, too.
void putVp9Intro(const DiscFolder& disc) {
    const std::string clip = (disc.root() / "vp9.webm").string();
    const KitRun made = run({KIT_FFMPEG, "-v", "error", "-f", "lavfi", "-i", "testsrc=size=1000x600:rate=10", "-t", "1",
                             "-c:v", "libvpx-vp9", "-f", "webm", clip});
    ASSERT_EQ(made.status, 0) << made.output;
    disc.copyIn(clip, "velk.avi");
}

struct Expected {
    const char* severity;
    const char* text;
};

struct CheckCase {
    const char* name;
    std::function<void(const DiscFolder&)> change;  // applied to the good disc
    int status;
    std::vector<Expected> lines;
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

const CheckCase checkCases[] = {
    {"Good",
     [](const DiscFolder&) {},
     0,
     {{"ok", "intro: velk.avi, avi, 4.0 s"},
      {"ok", "intro picture: mjpeg (Motion JPEG), 640x360; every Windows from 7 on decodes it"},
      {"ok", "intro sound: pcm_s16le"},
      {"ok", "intro picture: fits the 793x582 video area, shown at its own size"},
      {"ok", "command.ini: saved as ASCII; the item read is \"explorer\""},
      {"ok", "command.ini on Linux: opens the disc folder in the file manager"},
      {"ok", "command.ini on Windows: opens the disc folder in explorer.exe"},
      {"ok", "catalogue on Linux: velkbook/book.exe may be run"},
      {"note", "Windows program: no discmenu.exe"},
      {"ok", "names: 4 files in 2 folders"},
      {"ok", "size:"}}},
    {"MissingIntro",
     [](const DiscFolder& disc) { disc.remove("velk.avi"); },
     0,
     {{"warning", "intro: velk.avi is missing: the menu comes at once"}}},
    {"IntroInACodecWindowsLacks",
     [](const DiscFolder& disc) {
         putVp9Intro(disc);
         disc.windowsProgram("discmenu.exe");
         disc.windowsProgram("velkbook/book.exe");
     },
     0,
     {{"warning", "intro picture: vp9"},
      {"note", "intro picture: 1000x600 is larger than the 793x582 video area and is scaled down to fit"},
      {"warning", "intro on Windows: Windows 7 and later do not read matroska,webm"},
      {"ok", "Windows program: discmenu.exe"},
      {"ok", "catalogue on Windows: velkbook\\book.exe is a Windows program"},
      {"warning", "catalogue on Linux: velkbook/book.exe is a Windows program"}}},
    {"Mp4NamedAvi",
     [](const DiscFolder& disc) {
         putIntro(disc, {"-c:v", "mpeg4", "-f", "mp4"});
         disc.windowsProgram("discmenu.exe");
     },
     0,
     {{"ok", "intro picture: mpeg4"},
      {"warning", "intro on Windows: not verified: mov,mp4,m4a,3gp,3g2,mj2 named velk.avi"}}},
    {"MsMpeg4v3InAvi",
     [](const DiscFolder& disc) {
         putIntro(disc, {"-c:v", "msmpeg4", "-f", "avi"});
         disc.windowsProgram("discmenu.exe");
     },
     0,
     {{"ok", "intro on Windows: Media Foundation opens avi files named .avi"},
      {"warning", "intro picture: msmpeg4v3 (MPEG-4 part 2 Microsoft variant version 3), 320x240; not verified on"}}},
    {"WindowsLacksTheCodecButTheDiscHasNoWindowsProgram",
     [](const DiscFolder& disc) { putVp9Intro(disc); },
     0,
     {{"note", "intro picture: vp9"}}},
    {"UpperCaseNames",
     [](const DiscFolder& disc) {
         disc.remove("velk.avi");
         disc.remove("velkbook");
         disc.remove("command.ini");
         disc.copyIn(KIT_SAMPLE_CLIP, "VELK.AVI");
         disc.linuxProgram("VELKBOOK/BOOK.EXE");
         disc.file("COMMAND.INI", "CONTENT\\VIEWER --page 3\r\n");
         disc.linuxProgram("content/viewer");
     },
     0,
     {{"ok", "intro: VELK.AVI"},
      {"ok", "command.ini: found as COMMAND.INI, saved as ASCII"},
      {"ok", "catalogue on Linux: VELKBOOK/BOOK.EXE may be run"},
      {"ok", "command.ini on Linux: starts content/viewer with arguments \"--page\" \"3\""}}},
    {"CommandIniNamesAMissingProgram",
     [](const DiscFolder& disc) { disc.file("command.ini", "content\\viewer.exe --page 3\r\n"); },
     1,
     {{"error", "command.ini on Linux: the menu's first button fails: File not found"},
      {"note", "command.ini on Windows: the menu's first button fails"}}},
    {"CommandIniNamesAProgramWithoutItsRunBit",
     [](const DiscFolder& disc) {
         disc.file("command.ini", "content\\viewer\r\n");
         disc.file("content/viewer", "#!/bin/sh\n");
     },
     1,
     {{"error", "content/viewer is there but is no Linux program that may be run (its run bit is not set)"}}},
    {"MissingCommandIni",
     [](const DiscFolder& disc) { disc.remove("command.ini"); },
     1,
     {{"error", "command.ini: missing"}}},
    {"Utf16CommandIni",
     [](const DiscFolder& disc) {
         disc.file("command.ini", viewerLineUtf16);
         disc.linuxProgram("内容/查看器");
     },
     0,
     {{"ok",
       "command.ini: saved as UTF-16 little-endian with a byte order mark; the item read is \"内容\\查看器 --page 3\""},
      {"ok", "command.ini on Linux: starts 内容/查看器 with arguments \"--page\" \"3\""}}},
    {"Gb18030CommandIni",
     [](const DiscFolder& disc) {
         disc.file("command.ini", viewerLineGb18030);
         disc.linuxProgram("内容/查看器");
     },
     0,
     {{"ok", "command.ini: saved as GB18030, the readers' legacy code page"},
      {"ok", "command.ini on Linux: starts 内容/查看器 with arguments \"--page\" \"3\""}}},
    // On Windows the kit reports what the program's own resolver starts, with the arguments as
    // the program passes them: whole, for the program to parse itself.
    {"WindowsArgumentsAsTheProgramPassesThem",
     [](const DiscFolder& disc) {
         disc.windowsProgram("setup.exe");
         disc.file("command.ini", "setup.exe a\\\"b\r\n");
     },
     0,
     {{"ok", "command.ini on Windows: starts setup.exe with the arguments: a\\\"b"}}},
    {"WindowsExplorerGetsTheDiscFolderQuoted",
     [](const DiscFolder&) {},
     0,
     {{"ok", "command.ini on Windows: opens the disc folder in explorer.exe with the arguments: \"D:\\QUORIN DISC\""}}},
    {"WindowsNameInOtherLetterCase",
     [](const DiscFolder& disc) {
         disc.windowsProgram("Content/Viewer.exe");
         disc.file("command.ini", "CONTENT\\VIEWER.EXE --page 3\r\n");
     },
     0,
     {{"ok", "command.ini on Windows: starts Content\\Viewer.exe with the arguments: --page 3"}}},
    {"NamesDifferingOnlyInCase",
     [](const DiscFolder& disc) {
         disc.file("docs/readme.txt", "a");
         disc.file("docs/README.TXT", "b");
     },
     1,
     {{"error", "only in letter case: Windows readers see only one of them"}}},
    {"OverlongName",
     [](const DiscFolder& disc) { disc.file("docs/" + std::string(61, 'a') + ".txt", "a"); },
     1,
     {{"error", "is 65 characters long; Joliet allows 64"}}},
    {"CharacterWindowsForbids",
     [](const DiscFolder& disc) { disc.file("docs/why?.txt", "a"); },
     1,
     {{"error", "docs/why?.txt: holds '?', which Windows forbids in names"}}},
    {"NeedsADvd",
     [](const DiscFolder& disc) { disc.sparseFile("video/lesson.mp4", 800'000'000); },
     0,
     {{"note", "MB needs a DVD (4.70 GB): a CD holds 737.3 MB"}}},
    {"Oversize",
     [](const DiscFolder& disc) { disc.sparseFile("video/lesson.mp4", 5'000'000'000); },
     1,
     {{"error", "size: 5.00 GB is more than a DVD holds (4.70 GB)"}}},
    // A signing killed midway left its half-signed program in the folder the disc is made from.
    {"LeftByAStoppedKit",
     [](const DiscFolder& disc) {
         disc.windowsProgram(".discmenu-kit-signing-Xq3e7a/discmenu.exe");
         disc.file("docs/.discmenu-kit-signed-41-discmenu.exe", "MZ");
     },
     1,
     {{"error",
       ".discmenu-kit-signing-Xq3e7a: left by a discmenu-kit run that was stopped before it finished: it is no "
       "part of the disc; remove it"},
      {"error", "docs/.discmenu-kit-signed-41-discmenu.exe: left by a discmenu-kit run"}}},
    {"NoProgramForAnyReader",
     [](const DiscFolder& disc) { disc.remove("discmenu"); },
     1,
     {{"error", "programs: the disc has no menu program for any reader"}}},
};

class Check : public testing::TestWithParam<CheckCase> {};

TEST_P(Check, ReportsWhatAReaderWouldMeet) {
    const CheckCase& c = GetParam();
    const DiscFolder disc;
    disc.makeGood();
    c.change(disc);
    if (testing::Test::HasFatalFailure()) return;
    const KitRun result = runKit({"check", disc.folder().string()});
    EXPECT_EQ(result.status, c.status) << result.output;
    for (const Expected& line : c.lines) {
        EXPECT_TRUE(result.hasLine(line.severity, line.text))
            << "no line \"" << line.severity << " ... " << line.text << "\" in\n"
            << result.output;
    }
    // Every finding of an error, and only those, makes the status non-zero.
    EXPECT_EQ(result.hasLine("error", ""), c.status != 0) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Discs, Check, testing::ValuesIn(checkCases),
                         [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// The programs read command.ini's first item alone: what follows it on its line, arguments after a
// quoted path or text after the comma that ends an unquoted item, is noted, in every encoding.
TEST(CheckCommandIni, NotesTheTextAfterTheItemThatIsDropped) {
    struct Case {
        std::string contents;
        const char* dropped;  // null: nothing is dropped
    };
    for (const Case& c : {Case{"\"content\\viewer\" --page 3\r\n", "\"--page 3\" after it on its line is dropped"},
                          Case{"content\\viewer --page 3, 4\r\n", "\"4\" after it"},
                          Case{utf16LittleEndian(u"\"content\\viewer\" 第三页\r\n"), "\"第三页\" after it"},
                          Case{"content\\viewer --page 3\r\n\"ignored\" second line\r\n", nullptr},
                          Case{"\"content\\viewer\" , \r\n", nullptr}}) {
        const DiscFolder disc;
        disc.makeGood();
        disc.file("command.ini", c.contents);
        disc.linuxProgram("content/viewer");
        const KitRun result = runKit({"check", disc.folder().string()});
        EXPECT_EQ(result.status, 0) << result.output;
        EXPECT_TRUE(result.hasLine("ok", "command.ini on Linux: starts content/viewer")) << result.output;
        if (c.dropped) {
            EXPECT_TRUE(
                result.hasLine("note", std::string("command.ini: the programs read only the item: ") + c.dropped))
                << result.output;
        } else {
            EXPECT_FALSE(result.hasLine("note", "command.ini: the programs read only the item")) << result.output;
        }
    }
}

TEST(CheckArt, EveryPictureInTheFormatAndSizeTheMenuNeeds) {
    const DiscFolder disc;
    disc.makeGood();
    const KitRun good = runKit({"check", disc.folder().string(), "--art", KIT_ART_DIR});
    EXPECT_EQ(good.status, 0) << good.output;
    EXPECT_TRUE(good.hasLine("ok", "art background.jpg: JPEG, 798x599")) << good.output;
    EXPECT_TRUE(good.hasLine("ok", "art icon.bmp: 24-bit BMP, 48x48")) << good.output;

    const DiscFolder art;
    art.copyIn(KIT_ART_DIR, "art");
    const std::filesystem::path folder = art.folder() / "art";
    std::filesystem::copy_file(folder / "button01.bmp", folder / "icon.bmp",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(folder / "button01.bmp", folder / "background.jpg",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(folder / "button10.bmp");
    // Told from the header: another format named, a size larger than the place's not decoded.
    const fixture::Bytes gif = fixture::text("GIF89a\x02\x00\x02\x00");
    const fixture::Bytes huge = fixture::bmp({.width = 30000, .height = 1});
    std::ofstream(folder / "button02.bmp", std::ios::binary | std::ios::trunc) << std::string(gif.begin(), gif.end());
    std::ofstream(folder / "button03.bmp", std::ios::binary | std::ios::trunc) << std::string(huge.begin(), huge.end());
    const KitRun bad = runKit({"check", disc.folder().string(), "--art", folder.string()});
    EXPECT_EQ(bad.status, 1) << bad.output;
    EXPECT_TRUE(bad.hasLine("error", "art icon.bmp: is 212x33; the menu needs 48x48")) << bad.output;
    EXPECT_TRUE(bad.hasLine("error", "art background.jpg: is not a JPEG")) << bad.output;
    EXPECT_TRUE(bad.hasLine("error", "art button10.bmp: missing")) << bad.output;
    EXPECT_TRUE(bad.hasLine(
        "error", "art button02.bmp: button02.bmp is a GIF picture; the programs show only JPEG, PNG and BMP pictures"))
        << bad.output;
    EXPECT_TRUE(bad.hasLine("error", "art button03.bmp: is 30000x1; the menu needs 212x33")) << bad.output;
}

// A name may hold a line break that would forge a finding, an escape sequence that would erase the
// lines above, or bytes that are no UTF-8: each is printed escaped, on its finding's one line.
TEST(CheckNames, PrintsEveryNameEscaped) {
    const DiscFolder disc;
    disc.makeGood();
    disc.file("docs/forged\nok      names: fine.txt", "a");
    disc.file("docs/\x1b[1A\x1b[2Kgone.txt", "a");
    disc.file("docs/caf\xe9.txt", "a");
    const KitRun check = runKit({"check", disc.folder().string()});
    EXPECT_EQ(check.status, 1) << check.output;
    EXPECT_TRUE(check.hasLine("error", "docs/forged\\nok      names: fine.txt: holds a control character"))
        << check.output;
    EXPECT_TRUE(check.hasLine("error", "docs/\\x1b[1A\\x1b[2Kgone.txt: holds a control character")) << check.output;
    EXPECT_TRUE(check.hasLine("error", "docs/caf\\xe9.txt: is not UTF-8 text")) << check.output;
    EXPECT_FALSE(check.hasLine("ok", "names: fine")) << check.output;
    EXPECT_EQ(check.output.find('\x1b'), std::string::npos) << check.output;
    EXPECT_EQ(check.output.find('\xe9'), std::string::npos) << check.output;

    // The image's own name, too.
    const std::filesystem::path existing = disc.root() / "old\x1b[2K.iso";
    std::ofstream(existing) << "keep me";
    const KitRun image = runKit({"image", disc.folder().string(), "-o", existing.string()});
    EXPECT_EQ(image.status, 2) << image.output;
    EXPECT_NE(image.output.find("old\\x1b[2K.iso exists"), std::string::npos) << image.output;
    EXPECT_EQ(image.output.find('\x1b'), std::string::npos) << image.output;
}

TEST(CheckInput, RefusesWhatIsNoDiscFolder) {
    const DiscFolder disc;
    disc.file("plain.txt", "a");
    for (const std::string& folder : {(disc.root() / "absent").string(), (disc.folder() / "plain.txt").string()}) {
        const KitRun result = runKit({"check", folder});
        EXPECT_EQ(result.status, 2) << result.output;
        EXPECT_NE(result.output.find("discmenu-kit: "), std::string::npos) << result.output;
    }
    EXPECT_EQ(runKit({"check"}).status, 2);
    EXPECT_EQ(runKit({"inspect", disc.folder().string()}).status, 2);
}

}  // namespace
}  // namespace kit_test

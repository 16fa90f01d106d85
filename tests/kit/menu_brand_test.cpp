// A publisher's menu through the kit: a menu folder started by `menu`, put into a disc by `brand`,
// read back by `check`, and its icon named by the image's autorun.inf.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/menu_file.h"
#include "kit/checks/menu_check.h"
#include "kit/publisher_menu/menu_folder.h"
#include "runtime/sdl/picture_decoder.h"
#include "tests/fixtures/picture_files.h"
#include "tests/kit/kit_fixture.h"
#include "tests/kit/menu_brand_fixture.h"
#include "tests/unit/picture_fixtures.h"

namespace kit_test {
namespace {

namespace fs = std::filesystem;

TEST_F(MenuBrandTest, AFreshMenuFolderBrandsADiscThatChecksClean) {
    const KitRun branded = brand();
    ASSERT_EQ(branded.status, 0) << branded.output;
    EXPECT_TRUE(fs::is_regular_file(disc.folder() / "discmenu.menu"));
    EXPECT_FALSE(fs::exists(disc.folder() / "discmenu.menu.part"));
    EXPECT_EQ(readAll(disc.folder() / "discmenu"), readAll(programs() / "discmenu")) << "brand copied the program";
    const KitRun checked = check();
    EXPECT_EQ(checked.status, 0) << checked.output;
    EXPECT_TRUE(checked.hasLine("ok", "menu: discmenu.menu: the pictures show at the menu's sizes")) << checked.output;
    EXPECT_FALSE(checked.hasLine("warning", "menu:")) << checked.output;
    EXPECT_FALSE(checked.hasLine("error", "")) << checked.output;
}

// A brand killed outright just before a file it writes takes its name (the program or the menu file)
// leaves nothing under that name, and what it leaves is what `check` reports, so `image` never puts
// it on a disc.
TEST_F(MenuBrandTest, KilledBeforeAFileTakesItsNameLeavesWhatCheckReports) {
    for (const char* name : {"discmenu", "discmenu.menu"}) {
        SCOPED_TRACE(name);
        const DiscFolder place;
        place.makeGood();
        place.remove("discmenu");
        const std::vector<std::string> argv = kitCommand(
            {"brand", menu().string(), place.folder().string(), "--programs", programs().string()},
            {std::string("LD_PRELOAD=") + KIT_STOP_AT_RENAME, std::string("KIT_TEST_STOP_AT_RENAME=/") + name});
        std::vector<char*> arguments;
        for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        pid_t kit = 0;
        ASSERT_EQ(::posix_spawn(&kit, arguments[0], nullptr, nullptr, arguments.data(), environ), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(kit, &status, WUNTRACED), kit);
        const bool stopped = WIFSTOPPED(status);
        ::kill(kit, SIGKILL);
        if (stopped) ::waitpid(kit, &status, 0);
        ASSERT_TRUE(stopped) << "brand never came to give " << name << " its name";

        EXPECT_FALSE(fs::exists(place.folder() / name)) << "a file cut short took its name";
        const KitRun checked = runKit({"check", place.folder().string()});
        EXPECT_EQ(checked.status, 1) << checked.output;
        EXPECT_TRUE(checked.hasLine("error", "left by a discmenu-kit run that was stopped before it finished"))
            << checked.output;
    }
}

// Signs the Windows program at `program` with a certificate made for the test, through the kit.
void signWithTheKit(const DiscFolder& place, const fs::path& folder) {
    const std::string certificate = (place.root() / "press.crt").string();
    const std::string key = (place.root() / "press.key").string();
    if (!fs::exists(certificate)) {
        const KitRun made =
            run({KIT_OPENSSL, "req", "-x509", "-newkey", "rsa:2048", "-noenc", "-keyout", key, "-out", certificate,
                 "-days", "300", "-subj", "/CN=Quorin Press", "-addext", "extendedKeyUsage=codeSigning"});
        ASSERT_EQ(made.status, 0) << made.output;
    }
    const KitRun signing = runKit({"sign", folder.string(), "--cert", certificate, "--key", key});
    ASSERT_EQ(signing.status, 0) << signing.output;
}

// Windows earns a signed program its reputation file by file: branding a title again keeps the
// release's program signed in it, never puts an unsigned program in place of a signed one unless
// told to, and every title branded from a signed release carries the very same signed file.
TEST_F(MenuBrandTest, KeepsTheSignedProgramAndNeverUnsignsWithoutForce) {
    disc.windowsProgram("../programs/discmenu.exe");
    const fs::path onDisc = disc.folder() / "discmenu.exe";
    ASSERT_EQ(brand().status, 0);
    signWithTheKit(disc, disc.folder());
    const std::string signedOnce = readAll(onDisc);
    ASSERT_NE(signedOnce, readAll(programs() / "discmenu.exe"));

    const KitRun again = brand();
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("kept " + onDisc.string() + ": it is this release's program, signed"),
              std::string::npos)
        << again.output;
    EXPECT_EQ(readAll(onDisc), signedOnce);

    // Another release's program, unsigned: refused, and nothing in the disc folder changes.
    std::string other = readAll(programs() / "discmenu.exe");
    other[0x201] = '\x90';
    program("discmenu.exe", other);
    const std::map<std::string, std::string> before = contentsOf(disc.folder());
    const KitRun refused = brand();
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_NE(refused.output.find(onDisc.string() + " is signed and " + (programs() / "discmenu.exe").string() +
                                  " is not: branding would put an unsigned program in place of a signed one; sign "
                                  "the release folder once"),
              std::string::npos)
        << refused.output;
    EXPECT_EQ(contentsOf(disc.folder()), before);
    const KitRun forced =
        runKit({"brand", menu().string(), disc.folder().string(), "--programs", programs().string(), "--force"});
    EXPECT_EQ(forced.status, 0) << forced.output;
    EXPECT_EQ(readAll(onDisc), other);

    // Signed once in the release: two titles carry the same signed file.
    signWithTheKit(disc, programs());
    const DiscFolder second;
    second.makeGood();
    for (const fs::path& title : {disc.folder(), second.folder()}) {
        const KitRun branded = runKit({"brand", menu().string(), title.string(), "--programs", programs().string()});
        EXPECT_EQ(branded.status, 0) << branded.output;
    }
    EXPECT_EQ(readAll(onDisc), readAll(programs() / "discmenu.exe"));
    EXPECT_EQ(readAll(second.folder() / "discmenu.exe"), readAll(programs() / "discmenu.exe"));
}

// menu.txt as publishers save it: each is read, and its values reach the disc's menu file.
struct EncodingCase {
    const char* name;
    std::string text;
};

void PrintTo(const EncodingCase& c, std::ostream* out) { *out << c.name; }

class MenuTextEncoding : public MenuBrandTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(MenuTextEncoding, IsRead) {
    menuText(GetParam().text);
    const KitRun branded = brand();
    ASSERT_EQ(branded.status, 0) << branded.output;
    const KitRun checked = check();
    EXPECT_EQ(checked.status, 0) << checked.output;
    EXPECT_TRUE(checked.hasLine("ok",
                                "home page https://example.org/, education site https://example.net/, caption "
                                "光盘资料"))
        << checked.output;
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, MenuTextEncoding,
    ::testing::Values(
        EncodingCase{"Utf16WithItsMark",
                     utf16LittleEndian(u"; 出版社\r\nhome page = https://example.org/\r\neducation site = "
                                       u"https://example.net/\r\ncaption = 光盘资料\r\n")},
        // 光盘资料 and 出版社 in GB18030, the discs' legacy code page.
        EncodingCase{"LegacyCodePage",
                     "; \xB3\xF6\xB0\xE6\xC9\xE7\r\nhome page = https://example.org/\r\neducation site = "
                     "https://example.net/\r\ncaption = \xB9\xE2\xC5\xCC\xD7\xCA\xC1\xCF\r\n"}),
    [](const ::testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

// A menu folder a reader's program would not show as meant: brand names the file to mend and
// leaves the disc folder as it was.
struct RefusalCase {
    const char* name;
    std::function<void(const MenuBrandTest&)> change;
    std::vector<std::string> named;  // each in the message
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class MenuBrandRefusal : public MenuBrandTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(MenuBrandRefusal, NamesTheFileAndLeavesTheDiscAsItWas) {
    GetParam().change(*this);
    const std::map<std::string, std::string> before = contentsOf(disc.folder());
    const KitRun branded = brand();
    EXPECT_EQ(branded.status, 1) << branded.output;
    for (const std::string& name : GetParam().named)
        EXPECT_NE(branded.output.find(name), std::string::npos) << "does not name " << name << ":\n" << branded.output;
    EXPECT_EQ(contentsOf(disc.folder()), before) << "brand changed the disc folder";
}

INSTANTIATE_TEST_SUITE_P(
    MenuFolders, MenuBrandRefusal,
    ::testing::Values(
        RefusalCase{"NoHomePage", [](const MenuBrandTest& t) { t.menuLines(""); }, {"menu.txt", "no home page"}},
        RefusalCase{"UnknownLine",
                    [](const MenuBrandTest& t) { t.menuLines("home page = https://example.org/\n", "colour = red\n"); },
                    {"menu.txt, line 4"}},
        RefusalCase{"JavascriptAddress",
                    [](const MenuBrandTest& t) { t.menuLines("home page = javascript:alert(1)\n"); },
                    {"menu.txt", "home page", "http:// or https://"}},
        RefusalCase{"FileAddress",
                    [](const MenuBrandTest& t) { t.menuLines("home page = file:///etc/passwd\n"); },
                    {"menu.txt", "home page", "http:// or https://"}},
        RefusalCase{"AddressWithABlank",
                    [](const MenuBrandTest& t) { t.menuLines("home page = https://example.org/a b\n"); },
                    {"menu.txt", "home page", "blank"}},
        RefusalCase{"ButtonPictureOfTheWrongSize",
                    [](const MenuBrandTest& t) { t.replace("button03", KIT_ART_DIR "/icon.bmp"); },
                    {"button03 is 48 × 48 pixels; it must be 212 × 33"}},
        RefusalCase{"IconOfAnotherSize",
                    [](const MenuBrandTest& t) {
                        fs::remove(t.picture("icon"));
                        t.put("icon.png", test_pictures::rgbaPng(32, 32, [](int, int) { return 0xFF2060C0u; }));
                    },
                    {"icon is 32 × 32 pixels; it must be 48 × 48"}}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// What check says of a branded disc changed afterwards.
TEST_F(MenuBrandTest, CheckFindsAChangedMenuFileAndAProgramOfAnotherVersion) {
    const KitRun branded = brand();
    ASSERT_EQ(branded.status, 0) << branded.output;
    const std::string menuFile = readAll(disc.folder() / "discmenu.menu");
    const struct {
        const char* name;
        std::function<void()> change;
        int status;
        const char* severity;
        std::string text;
    } cases[] = {
        {"a byte of the menu file changed",
         [&] {
             std::string changed = menuFile;
             changed[changed.size() / 2] ^= 0x01;
             disc.file("discmenu.menu", changed);
         },
         1, "error", "menu: discmenu.menu cannot be used: it is damaged: its checksum does not match"},
        {"the program of another version",
         [&] {
             disc.file("discmenu.menu", menuFile);
             disc.file("discmenu", "#!/bin/sh\nexit 0\n# " + versionMark("9.9"));
         },
         0, "warning",
         "menu: discmenu is version 9.9, the menu file was made for " + std::string(menufile::programVersion())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const KitRun checked = check();
        EXPECT_EQ(checked.status, c.status) << checked.output;
        EXPECT_TRUE(checked.hasLine(c.severity, c.text)) << checked.output;
    }
}

// The programs' picture rule, read from the header: brand, preview and check name a picture of another
// format, and refuse one that declares 30000 x 30000 pixels without decoding it. They run here with their
// address space held to a few hundred MB, far below the gigabytes its pixels would take.
TEST_F(MenuBrandTest, APictureTheProgramsWouldRefuseIsNamedFromItsHeaderWithoutDecodingIt) {
    const std::vector<std::string> limited{"/usr/bin/prlimit", "--as=" + std::to_string(768u << 20), "--"};
    const auto limitedKit = [&](const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = limited;
        for (const std::string& word : kitCommand(arguments)) argv.push_back(word);
        return run(argv);
    };
    const auto asString = [](const fixture::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); };
    const struct {
        const char* name;
        const char* stem;
        const char* extension;
        fixture::Bytes bytes;
        std::string finding;
    } cases[] = {
        {"GIF", "background", ".png", fixture::text("GIF89a\x1e\0\x1e\0\0\0\0;"),
         "background is a GIF picture; the programs show only JPEG, PNG and BMP pictures"},
        {"XPM", "button03", ".bmp", fixture::xpm(),
         "button03 is a XPM picture; the programs show only JPEG, PNG and BMP pictures"},
        {"30000 x 30000", "background", ".jpg", fixture::jpeg({.width = 30000, .height = 30000}),
         "background is 30000 × 30000 pixels; it must be 798 × 599"},
        {"two pixels narrow", "button01", ".png", test_pictures::rgbaPng(210, 33, [](int, int) { return 0xFF2050A0u; }),
         "button01 is 210 × 33 pixels; it must be 212 × 33"},
        {"a double not twice its picture", "button09_2x", ".png",
         test_pictures::rgbaPng(90, 22, [](int, int) { return 0xFF2050A0u; }),
         "button09_2x is 90 × 22 pixels; it must be 180 × 44"},
        {"arithmetic coding", "background", ".jpg", fixture::jpeg({.marker = 0xC9, .width = 798, .height = 599}),
         "background would not show: Invalid picture: a JPEG picture of a kind not every system shows (SOF9)"},
    };
    const KitRun branded = brand();
    ASSERT_EQ(branded.status, 0) << branded.output;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path original = picture(c.stem);
        const std::string kept = readAll(original);
        fs::remove(original);
        const fs::path replaced = menu() / (std::string(c.stem) + c.extension);
        std::ofstream(replaced, std::ios::binary) << asString(c.bytes);

        const KitRun refused =
            limitedKit({"brand", menu().string(), disc.folder().string(), "--programs", programs().string()});
        EXPECT_EQ(refused.status, 1) << refused.output;
        EXPECT_NE(refused.output.find(c.finding), std::string::npos) << refused.output;
        // Of the publisher's own picture, not of a menu file the kit has not made.
        EXPECT_EQ(refused.output.find("Run-time error"), std::string::npos) << refused.output;
        const KitRun previewed = limitedKit({"preview", menu().string(), "-o", (disc.root() / "preview").string()});
        EXPECT_EQ(previewed.status, 1) << previewed.output;
        EXPECT_NE(previewed.output.find(c.finding), std::string::npos) << previewed.output;

        // The same picture in a menu file on the disc, as a copied disc may hold it.
        std::string why;
        const std::optional<menufile::MenuContents> contents =
            kit::readMenuFolder(menu().string(), std::string(menufile::programVersion()), why);
        ASSERT_TRUE(contents) << why;
        const fixture::Bytes menuFile = menufile::write(*contents);
        disc.file("discmenu.menu", std::string(menuFile.begin(), menuFile.end()));
        const KitRun checked = limitedKit({"check", disc.folder().string()});
        EXPECT_EQ(checked.status, 1) << checked.output;
        EXPECT_TRUE(checked.hasLine("error", c.finding)) << checked.output;
        fs::remove(replaced);
        std::ofstream(original, std::ios::binary) << kept;
    }
}

TEST_F(MenuBrandTest, ImageNamesThePublishersIconInAutorunInf) {
    // The Windows program: a whole PE file, carrying this kit's version mark as the real one does.
    disc.windowsProgram("discmenu.exe");
    program("discmenu.exe", readAll(disc.folder() / "discmenu.exe") + versionMark(menufile::programVersion()));
    const KitRun branded = brand();
    ASSERT_EQ(branded.status, 0) << branded.output;
    const fs::path image = disc.root() / "disc.iso";
    const KitRun made = runKit({"image", disc.folder().string(), "-o", image.string(), "--label", "PRESS"});
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_FALSE(fs::exists(disc.folder() / "discmenu.ico")) << "the image's additions landed in the disc folder";

    const fs::path extracted = disc.root() / "extracted";
    const KitRun extract = run({KIT_OSIRROX, "-indev", image.string(), "-extract", "/", extracted.string()});
    ASSERT_EQ(extract.status, 0) << extract.output;
    EXPECT_EQ(readAll(extracted / "autorun.inf"),
              "[autorun]\r\nopen=discmenu.exe\r\nicon=discmenu.ico\r\nlabel=PRESS\r\n");

    // One 48 x 48 picture in a Windows icon file, its pixels the menu folder's icon's.
    const std::string ico = readAll(extracted / "discmenu.ico");
    ASSERT_GE(ico.size(), 22u);
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(ico[at]); };
    const auto le32 = [&](std::size_t at) {
        return byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | static_cast<std::uint32_t>(byte(at + 3)) << 24;
    };
    EXPECT_EQ(ico.substr(0, 6), std::string("\0\0\1\0\1\0", 6)) << "not an icon file of one picture";
    EXPECT_EQ(byte(6), 48);
    EXPECT_EQ(byte(7), 48);
    EXPECT_EQ(le32(18), 22u) << "the picture starts after the header and its one entry";
    EXPECT_EQ(le32(14) + 22, ico.size()) << "the entry's size is not the rest of the file";
    SDL_RWops* rw = SDL_RWFromConstMem(ico.data(), static_cast<int>(ico.size()));
    SDL_Surface* decoded = IMG_LoadICO_RW(rw);
    SDL_RWclose(rw);
    ASSERT_NE(decoded, nullptr) << IMG_GetError();
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(decoded);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, 48);
    EXPECT_EQ(surface->h, 48);
    const std::string source = readAll(picture("icon"));
    const rt::Picture icon =
        rt::sdl::decodePicture(std::span(reinterpret_cast<const std::uint8_t*>(source.data()), source.size()));
    int differing = 0;
    for (int y = 0; y < 48 && surface->w == 48 && surface->h == 48; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                 static_cast<std::size_t>(y) * surface->pitch);
        for (int x = 0; x < 48; ++x) differing += (row[x] & 0xFFFFFF) != (icon->at(x, y) & 0xFFFFFF);
    }
    SDL_FreeSurface(surface);
    EXPECT_EQ(differing, 0) << "the icon's pixels are not the menu folder's icon";
}

// The kit checks a menu file against the version of the programs beside it, read from the mark each program's file
// carries. The Linux program's code is packed inside its file, so the file carries the mark outside it too.
TEST(ProgramFileVersion, IsReadFromTheBuiltLinuxProgram) {
    EXPECT_EQ(kit::programFileVersion(KIT_SAMPLE_DISC "/discmenu"), std::string(menufile::programVersion()));
}

}  // namespace
}  // namespace kit_test

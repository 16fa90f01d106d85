// A menu folder's pictures as a publisher saves them: doubles left behind beside a replaced picture,
// names in any case, pictures of formats the programs do not show, and what the kit says of each.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "art/artwork.h"
#include "common/menu_file.h"
#include "kit/checks/double_check.h"
#include "runtime/sdl/picture_decoder.h"
#include "tests/fixtures/picture_files.h"
#include "tests/kit/kit_fixture.h"
#include "tests/kit/menu_brand_fixture.h"
#include "tests/unit/picture_fixtures.h"

namespace kit_test {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

// A publisher's button: a flat colour with a dark band across its middle third, drawn at `scale`.
Bytes publishersButton(int width, int height, std::uint32_t colour, int scale = 1) {
    return test_pictures::rgbaPng(width * scale, height * scale, [=](int x, int) {
        return x >= width * scale / 3 && x < 2 * width * scale / 3 ? 0xFF101010u : colour;
    });
}

bool holds(const KitRun& run, const std::string& text) { return run.output.find(text) != std::string::npos; }

// The tolerance passes every picture of the program's own art with its double, drawn apart from it,
// and flags a picture whose double is another's: even a button of the same design with other words.
TEST(DoubleCheck, PassesTheProgramsOwnDoublesAndFlagsAnothersDouble) {
    const auto decoded = [](std::span<const std::uint8_t> bytes) { return rt::sdl::decodePicture(bytes); };
    EXPECT_FALSE(kit::doubleShowsAnotherPicture(*decoded(art::background()), *decoded(art::background2x())));
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(
            kit::doubleShowsAnotherPicture(*decoded(art::buttonPicture(n)), *decoded(art::buttonPicture2x(n))));
    }
    const struct {
        const char* name;
        int picture;
        int doubled;  // another picture's double
    } others[] = {
        {"the lit picture's double beside the normal one", 1, 2},
        {"the same design with other words", 3, 5},
        {"the same design with other words, lit", 6, 4},
        {"the close button with the bar's double", 10, 9},
    };
    for (const auto& c : others) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(kit::doubleShowsAnotherPicture(*decoded(art::buttonPicture(c.picture)),
                                                   *decoded(art::buttonPicture2x(c.doubled))));
    }
    // A double that leaves half of its picture transparent shows what lies beneath instead.
    const Bytes opaque = publishersButton(90, 22, 0xFFC03020u);
    const Bytes shaped = test_pictures::rgbaPng(180, 44, [](int x, int) { return x < 90 ? 0x00C03020u : 0xFFC03020u; });
    EXPECT_TRUE(kit::doubleShowsAnotherPicture(*decoded(opaque), *decoded(shaped)));
    EXPECT_FALSE(kit::doubleShowsAnotherPicture(*decoded(opaque), *decoded(publishersButton(90, 22, 0xFFC03020u, 2))));
}

// A publisher who replaces button05 and button06 but keeps the program's doubles is told by brand,
// preview and check, which name both files; doubles drawn anew from the pictures are not warned of.
TEST_F(MenuBrandTest, APictureReplacedBesideTheProgramsOwnDoubleIsWarnedOf) {
    for (const char* stem : {"button05", "button06"}) fs::remove(picture(stem));
    put("button05.png", publishersButton(212, 33, 0xFF2060C0u));
    put("button06.png", publishersButton(212, 33, 0xFFE0A020u));

    const KitRun branded = brand();
    EXPECT_EQ(branded.status, 0) << branded.output;
    const KitRun previewed = preview();
    EXPECT_EQ(previewed.status, 0) << previewed.output;
    for (const KitRun* run : {&branded, &previewed}) {
        for (const char* n : {"05", "06"}) {
            const std::string doubled =
                "button" + std::string(n) + "_2x" + fs::path(picture("button01_2x")).extension().string();
            EXPECT_TRUE(holds(*run, "discmenu-kit: warning: " + doubled + " does not show the same picture as button" +
                                        n + ".png: desktops scaled 150 % and more show " + doubled + " in its place"))
                << run->output;
        }
        EXPECT_EQ(run->output.find("button04"), std::string::npos) << "a picture left as it was is warned of";
    }
    const KitRun checked = check();
    EXPECT_EQ(checked.status, 0) << checked.output;
    for (const char* n : {"05", "06"})
        EXPECT_TRUE(checked.hasLine(
            "warning", "menu: button" + std::string(n) + "_2x does not show the same picture as button" + n))
            << checked.output;

    // The publisher draws the doubles anew.
    for (const char* stem : {"button05_2x", "button06_2x"}) fs::remove(picture(stem));
    put("button05_2x.png", publishersButton(212, 33, 0xFF2060C0u, 2));
    put("button06_2x.png", publishersButton(212, 33, 0xFFE0A020u, 2));
    const KitRun again = brand();
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_FALSE(holds(again, "warning")) << again.output;
    EXPECT_FALSE(check().hasLine("warning", "menu:"));
}

// menu says the doubles are optional, in what it prints and in menu.txt, and it is so: a folder
// without any brands a disc, with no warning.
TEST_F(MenuBrandTest, MenuSaysTheDoublesAreOptional) {
    const fs::path another = disc.root() / "another menu";
    const KitRun started = runKit({"menu", another.string()});
    ASSERT_EQ(started.status, 0) << started.output;
    EXPECT_TRUE(holds(started,
                      "The pictures named _2x are the same drawn at twice the size, for desktops scaled 150 % "
                      "and more; each is optional: without one, its picture is drawn larger in its place"))
        << started.output;
    const std::string text = readAll(another / "menu.txt");
    EXPECT_NE(
        text.find("; shown on desktops scaled 150 % and more. Each is optional: without one, its picture is drawn\n"
                  "; larger in its place."),
        std::string::npos)
        << text;

    for (const fs::directory_entry& entry : fs::directory_iterator(menu()))
        if (entry.path().stem().string().ends_with("_2x")) fs::remove(entry.path());
    const KitRun branded = brand();
    EXPECT_EQ(branded.status, 0) << branded.output;
    EXPECT_FALSE(holds(branded, "warning")) << branded.output;
    EXPECT_EQ(check().status, 0);
}

// A disc's names are matched regardless of case: pictures and menu.txt saved in capitals are the
// publisher's, and what brand puts in the menu file is theirs.
TEST_F(MenuBrandTest, NamesAreMatchedRegardlessOfCase) {
    const Bytes button = publishersButton(212, 33, 0xFF30A050u);
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(menu())) files.push_back(entry.path());
    for (const fs::path& file : files) {
        std::string upper = file.filename().string();
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::string stem = fs::path(upper).stem().string();
        if (stem == "BUTTON01" || stem == "BUTTON01_2X")
            fs::remove(file);
        else
            fs::rename(file, menu() / (stem == "BACKGROUND" ? "Background.JPG" : upper));
    }
    put("BUTTON01.PNG", button);
    put("Button01_2X.Png", publishersButton(212, 33, 0xFF30A050u, 2));
    fs::remove(menu() / "MENU.TXT");
    std::ofstream(menu() / "Menu.TXT") << "home page = https://example.org/\neducation site = https://example.net/\n";

    const KitRun branded = brand();
    ASSERT_EQ(branded.status, 0) << branded.output;
    EXPECT_FALSE(holds(branded, "warning")) << branded.output;
    const std::string file = readAll(disc.folder() / "discmenu.menu");
    const menufile::MenuFile menu = menufile::MenuFile::parse(Bytes(file.begin(), file.end()));
    const std::span<const std::uint8_t> held = menu.picture(menufile::buttonItem(1));
    EXPECT_EQ(Bytes(held.begin(), held.end()), button) << "the menu file does not hold BUTTON01.PNG";
    EXPECT_EQ(menu.picture(menufile::Item::background).size(), art::background().size());
    EXPECT_EQ(menu.homePage(), "https://example.org/");
}

// What a menu folder holds that the programs would not show, said by brand and preview of the
// publisher's own file: never called missing, and never in the words of a menu file not yet made.
struct FolderCase {
    const char* name;
    std::function<void(const MenuBrandTest&)> change;
    std::vector<std::string> said;  // each in what brand and preview print
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class MenuFolderPictures : public MenuBrandTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(MenuFolderPictures, AreNamedInThePublishersWords) {
    GetParam().change(*this);
    for (const KitRun& run : {brand(), preview()}) {
        EXPECT_EQ(run.status, 1) << run.output;
        for (const std::string& text : GetParam().said)
            EXPECT_TRUE(holds(run, text)) << "no " << text << ":\n" << run.output;
        EXPECT_FALSE(holds(run, "is missing")) << run.output;
        EXPECT_FALSE(holds(run, "Run-time error")) << run.output;
    }
    EXPECT_FALSE(fs::exists(disc.folder() / "discmenu.menu"));
}

// The picture `stem` saved anew as `name` holding `bytes`.
std::function<void(const MenuBrandTest&)> savedAs(std::string stem, std::string name, Bytes bytes) {
    return [=](const MenuBrandTest& t) {
        fs::remove(t.picture(stem));
        t.put(name, bytes);
    };
}

const std::string saveAs = "save it as PNG, or as JPEG for a photograph";

INSTANTIATE_TEST_SUITE_P(
    Folders, MenuFolderPictures,
    ::testing::Values(
        FolderCase{"Gif", savedAs("button01", "button01.gif", fixture::text("GIF89a\x1e\0\x1e\0\0\0\0;")),
                   {"button01.gif is a GIF picture; the programs show only JPEG, PNG and BMP pictures", saveAs}},
        FolderCase{"WebP", savedAs("button02", "Button02.WEBP", fixture::text(std::string_view("RIFF\x10\0\0\0WEBPVP8 ", 16))),
                   {"Button02.WEBP is a WebP picture", saveAs}},
        FolderCase{"Tiff", savedAs("button03", "button03.tif", fixture::text(std::string_view("II*\0\x08\0\0\0", 8))),
                   {"button03.tif is a TIFF picture", saveAs}},
        FolderCase{"Heic", savedAs("background", "background.heic", fixture::text(std::string_view("\0\0\0\x18" "ftypheic\0\0\0\0", 16))),
                   {"background.heic is a HEIF picture", saveAs}},
        FolderCase{"Svg", savedAs("button07", "button07.svg", fixture::text("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>")),
                   {"button07.svg is a SVG picture", saveAs}},
        FolderCase{"Xpm", savedAs("button10", "button10.xpm", fixture::xpm()), {"button10.xpm is a XPM picture", saveAs}},
        FolderCase{"GifDouble", savedAs("button04_2x", "button04_2x.gif", fixture::text("GIF89a\x1e\0\x1e\0\0\0\0;")),
                   {"button04_2x.gif is a GIF picture", saveAs}},
        FolderCase{"NoPicture", savedAs("button08", "button08.doc", fixture::text("a note, not a picture")),
                   {"button08.doc is not a picture the programs show", saveAs}},
        FolderCase{"TwoNamesDifferingInCase",
                   [](const MenuBrandTest& t) { fs::copy_file(t.picture("button01"), t.menu() / ("BUTTON01" + t.picture("button01").extension().string())); },
                   {"differ only in case, which a disc does not tell apart; keep one", "BUTTON01.", "button01."}},
        FolderCase{"TwoMenuTexts",
                   [](const MenuBrandTest& t) { fs::copy_file(t.menu() / "menu.txt", t.menu() / "MENU.txt"); },
                   {"MENU.txt and menu.txt in", "differ only in case"}},
        FolderCase{"ButtonTwoPixelsNarrow", savedAs("button01", "button01.png", publishersButton(210, 33, 0xFF2060C0u)),
                   {"button01 is 210 × 33 pixels; it must be 212 × 33"}},
        FolderCase{"DoubleOfThePicturesSize", savedAs("button02_2x", "button02_2x.png", publishersButton(212, 33, 0xFF2060C0u)),
                   {"button02_2x is 212 × 33 pixels; it must be 424 × 66"}}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kit_test

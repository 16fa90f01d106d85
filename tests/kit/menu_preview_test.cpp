// The menu's preview: the pictures are the menu window's own pixels, as it first shows and with
// each button lit, and a menu that would not show is refused by its picture's name with nothing
// written.
#include "kit/publisher_menu/menu_preview.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "art/artwork.h"
#include "runtime/geometry.h"
#include "runtime/sdl/picture_decoder.h"
#include "tests/fixtures/picture_files.h"
#include "tests/kit/kit_fixture.h"

namespace kit_test {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> copyOf(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// The program's own art, as a publisher's menu.
menufile::MenuContents programArt() {
    menufile::MenuContents menu;
    menu.background = copyOf(art::background());
    for (int n = 1; n <= 10; ++n) menu.buttons[n - 1] = copyOf(art::buttonPicture(n));
    menu.background2x = copyOf(art::background2x());
    for (int n = 1; n <= 10; ++n) menu.buttons2x[n - 1] = copyOf(art::buttonPicture2x(n));
    menu.icon = copyOf(art::icon());
    menu.homePage = "https://press.example.org/";
    menu.educationSite = "https://learn.example.org/";
    menu.caption = "Example Press";
    menu.programVersion = "test";
    return menu;
}

// Where button k (1..5) lies in the menu window.
constexpr rt::PixelPoint buttonPlaces[] = {{293, 346}, {293, 384}, {293, 424}, {293, 463}, {704, 5}};

// The menu window drawn independently of the menu's code: the background, and each button's
// normal picture at its place, but for button `lit` (0 for none), which shows its lit one.
rt::Image expectedWindow(int lit) {
    const rt::Picture background = rt::sdl::decodePicture(art::background());
    rt::Image expected(797, 598);
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) expected.row(y)[x] = background->at(x, y);
    for (int k = 1; k <= 5; ++k) {
        const rt::Picture picture = rt::sdl::decodePicture(art::buttonPicture(k == lit ? 2 * k : 2 * k - 1));
        const rt::PixelPoint at = buttonPlaces[k - 1];
        for (int y = 0; y < picture->height; ++y)
            for (int x = 0; x < picture->width; ++x) expected.row(at.y + y)[at.x + x] = picture->at(x, y);
    }
    return expected;
}

class MenuPreviewTest : public ::testing::Test {
protected:
    MenuPreviewTest() : folder_(fs::temp_directory_path() / ("discmenu-preview-" + std::to_string(::getpid()))) {
        fs::create_directories(folder_);
    }
    ~MenuPreviewTest() override { fs::remove_all(folder_); }

    fs::path out() const { return folder_ / "preview out"; }
    // The PNG written, decoded as the program decodes pictures.
    rt::Picture written(const std::string& name) const {
        const std::string bytes = readAll(out() / name);
        EXPECT_FALSE(bytes.empty()) << name << " was not written";
        return rt::sdl::decodePicture(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }
    // A PNG file of that size, in one colour.
    std::vector<std::uint8_t> png(int width, int height) const {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
        EXPECT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 200, 40, 90));
        const fs::path file = folder_ / "made.png";
        EXPECT_EQ(IMG_SavePNG(surface, file.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(surface);
        const std::string bytes = readAll(file);
        return {bytes.begin(), bytes.end()};
    }
    std::vector<fs::path> filesIn(const fs::path& folder) const {
        std::vector<fs::path> files;
        if (fs::exists(folder))
            for (const fs::directory_entry& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
        return files;
    }

    fs::path folder_;
};

TEST_F(MenuPreviewTest, PicturesAreTheMenuWindowsOwnPixels) {
    std::string why;
    ASSERT_TRUE(kit::previewMenu(programArt(), out().string(), why)) << why;
    EXPECT_EQ(filesIn(out()).size(), 12u) << "six pictures at each scale and nothing passing left behind";

    const struct {
        const char* file;
        int lit;
    } shots[] = {{"plain.png", 0},   {"button1.png", 1}, {"button2.png", 2},
                 {"button3.png", 3}, {"button4.png", 4}, {"button5.png", 5}};
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.file);
        const rt::Picture picture = written(shot.file);
        const rt::Image expected = expectedWindow(shot.lit);
        ASSERT_EQ(picture->width, expected.width);
        ASSERT_EQ(picture->height, expected.height);
        // Only the lit button differs from the plain menu: each one went dark again before the next lit.
        EXPECT_TRUE(picture->pixels == expected.pixels);
    }

    // Button 3 (imgC) lit shows picture 6 at its place, not its normal picture 5.
    const rt::Picture litC = written("button3.png");
    const rt::Picture six = rt::sdl::decodePicture(art::buttonPicture(6));
    const rt::Picture five = rt::sdl::decodePicture(art::buttonPicture(5));
    bool differsFromFive = false;
    for (int y = 0; y < six->height; ++y)
        for (int x = 0; x < six->width; ++x) {
            ASSERT_EQ(litC->at(293 + x, 424 + y), six->at(x, y)) << x << "," << y;
            differsFromFive |= five->at(x, y) != six->at(x, y);
        }
    EXPECT_TRUE(differsFromFive) << "the art's lit and normal pictures tell nothing apart";

    // At 200 % the menu is the art drawn at twice the size: button 3 lit shows picture 6's.
    const rt::Picture litCTwice = written("button3_2x.png");
    ASSERT_EQ(litCTwice->width, 1594);
    ASSERT_EQ(litCTwice->height, 1196);
    const rt::Picture sixTwice = rt::sdl::decodePicture(art::buttonPicture2x(6));
    for (int y = 0; y < sixTwice->height; ++y)
        for (int x = 0; x < sixTwice->width; ++x) ASSERT_EQ(litCTwice->at(587 + x, 848 + y), sixTwice->at(x, y));
}

TEST_F(MenuPreviewTest, APrintBackgroundShowsItsColoursAndAShapedButtonShowsItBeneath) {
    // A background saved for print as Photoshop saves it, and button 1's normal picture shaped: its
    // left half transparent (green, which must never show), a stripe of half-transparent white,
    // the rest opaque red.
    const test_pictures::Inks inks{200, 40, 0, 30};
    const std::uint32_t backgroundColour = 0x31BEE1;  // those inks as light
    menufile::MenuContents menu = programArt();
    menu.background = test_pictures::printJpeg(
        798, 599, [&](int, int) { return inks; }, test_pictures::PrintJpeg::adobeCmyk);
    menu.background2x.clear();
    menu.buttons[0] = test_pictures::rgbaPng(212, 33, [](int x, int) {
        return x < 100 ? 0x0000FF00u : x < 120 ? 0x80FFFFFFu : 0xFFFF0000u;
    });
    menu.buttons2x[0].clear();
    std::string why;
    ASSERT_TRUE(kit::previewMenu(menu, out().string(), why)) << why;

    // Button 2 lit shows button 1 normal again, after it was lit and put out: drawn over the
    // background anew, not over its lit picture.
    for (const char* shot : {"plain.png", "button2.png"}) {
        SCOPED_TRACE(shot);
        const rt::Picture picture = written(shot);
        const rt::PixelPoint button = buttonPlaces[0];
        EXPECT_LE(test_pictures::largestChannelGap(picture->at(20, 300), backgroundColour), 3) << "the background";
        EXPECT_LE(test_pictures::largestChannelGap(picture->at(button.x + 50, button.y + 16), backgroundColour), 3)
            << "the button's transparent half";
        EXPECT_LE(test_pictures::largestChannelGap(picture->at(button.x + 110, button.y + 16), 0x98DFF0), 3)
            << "half-transparent white over the background";
        EXPECT_EQ(picture->at(button.x + 150, button.y + 16), 0xFF0000u) << "the button's opaque part";
    }
}

TEST_F(MenuPreviewTest, AMenuThatWouldNotShowIsRefusedByItsPictureAndWritesNothing) {
    const std::vector<std::uint8_t> notAPicture{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
    const struct {
        const char* name;
        std::function<void(menufile::MenuContents&)> spoil;
        const char* named;  // what `why` names
    } cases[] = {
        {"a bar button at the close button's size", [](auto& m) { m.buttons[2] = copyOf(art::buttonPicture(9)); },
         "button03"},
        {"the close button at a bar's size", [](auto& m) { m.buttons[9] = copyOf(art::buttonPicture(1)); }, "button10"},
        {"a background PNG a pixel short each way", [&](auto& m) { m.background = png(797, 598); }, "background"},
        {"a lit picture that is no picture", [&](auto& m) { m.buttons[5] = notAPicture; }, "button06"},
        {"a background that is no picture", [&](auto& m) { m.background = notAPicture; }, "background"},
        {"a button cut short", [](auto& m) { m.buttons[0].resize(m.buttons[0].size() / 3); }, "button01"},
        {"a home page that is no web address", [](auto& m) { m.homePage = "ftp://press.example.org/"; }, "home page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        menufile::MenuContents menu = programArt();
        c.spoil(menu);
        std::string why;
        EXPECT_FALSE(kit::previewMenu(menu, out().string(), why));
        EXPECT_NE(why.find(c.named), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
        EXPECT_TRUE(filesIn(out()).empty());
    }
}

// The preview's folder is the preview's alone: never the menu folder, never one holding other
// files, which a replaced preview would take with it; an earlier preview is replaced whole.
TEST_F(MenuPreviewTest, GoesOnlyIntoAFolderOfItsOwnAndReplacesAnEarlierOneWhole) {
    const fs::path menu = folder_ / "menu";
    ASSERT_EQ(runKit({"menu", menu.string()}).status, 0);
    const auto files = [this](const fs::path& folder) {
        std::set<std::string> names;
        for (const fs::path& file : filesIn(folder)) names.insert(file.filename().string());
        return names;
    };
    const std::set<std::string> menuFiles = files(menu);

    fs::create_directories(out() / "notes");
    fs::create_directories(folder_ / "with notes");
    std::ofstream(folder_ / "with notes" / "notes.txt") << "mine";
    const struct {
        fs::path output;
        const char* says;
    } refusals[] = {
        {menu, "the preview cannot go into the menu folder"},
        {menu / ".", "the preview cannot go into the menu folder"},
        {folder_ / "with notes", "holds notes.txt, which is no part of a preview: give a new or empty folder"},
        {out(), "holds notes, which is no part of a preview"},
    };
    for (const auto& refusal : refusals) {
        const KitRun refused = runKit({"preview", menu.string(), "-o", refusal.output.string()});
        EXPECT_EQ(refused.status, 1) << refused.output;
        EXPECT_NE(refused.output.find(refusal.says), std::string::npos) << refused.output;
    }
    EXPECT_EQ(files(menu), menuFiles);
    EXPECT_EQ(files(folder_ / "with notes"), std::set<std::string>{"notes.txt"});
    EXPECT_EQ(files(out()), std::set<std::string>{"notes"});

    fs::remove(out() / "notes");
    ASSERT_EQ(runKit({"preview", menu.string(), "-o", out().string()}).status, 0);
    const std::set<std::string> preview = files(out());
    EXPECT_EQ(preview.size(), 12u);
    const std::string plain = readAll(out() / "plain.png");
    std::ofstream(out() / "plain.png", std::ios::trunc) << "an older preview";
    fs::remove(out() / "button5_2x.png");
    const KitRun again = runKit({"preview", menu.string(), "-o", out().string()});
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(files(out()), preview);
    EXPECT_EQ(readAll(out() / "plain.png"), plain);
    // Nothing of the work is left beside it.
    EXPECT_EQ(files(folder_), (std::set<std::string>{"menu", "preview out", "with notes"}));
}

TEST_F(MenuPreviewTest, AnOutFolderThatCannotBeMadeIsNamed) {
    const fs::path inTheWay = folder_ / "a file";
    std::string why;
    {
        std::FILE* file = std::fopen(inTheWay.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    EXPECT_FALSE(kit::previewMenu(programArt(), (inTheWay / "preview").string(), why));
    EXPECT_NE(why.find((inTheWay / "preview").string()), std::string::npos) << why;
}

}  // namespace
}  // namespace kit_test

// A publisher's menu file beside the program: the menu shows its pictures and opens its addresses;
// without one the program's own menu is unchanged; a damaged one is reported, naming the file, and
// the program's own addresses are never opened in its place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "art/artwork.h"
#include "common/menu_file.h"
#include "menu/form1.h"
#include "runtime/sdl/picture_decoder.h"
#include "test_support.h"
#include "tests/host/host_backend.h"
#include "tests/host/host_system.h"
#include "tests/unit/picture_fixtures.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> copyOf(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// The program's own art with the buttons' normal and lit pictures swapped, so that every button
// shows, unlit, what the program's own menu shows lit.
menufile::MenuContents swappedArt() {
    menufile::MenuContents contents;
    contents.background = copyOf(art::background());
    for (int n = 1; n <= 10; ++n) contents.buttons[n - 1] = copyOf(art::buttonPicture(n % 2 ? n + 1 : n - 1));
    contents.icon = copyOf(art::icon());
    contents.homePage = "https://press.example.org/";
    contents.educationSite = "https://learn.example.org/books";
    contents.caption = "Example Press 光盘";
    contents.programVersion = "test";
    return contents;
}

class PublisherMenuTest : public ::testing::Test {
protected:
    PublisherMenuTest() {
        folder_ = fs::temp_directory_path() / ("discmenu-publisher-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        system.folder = folder_.string();
    }
    ~PublisherMenuTest() override { fs::remove_all(folder_); }

    void putMenuFile(const std::vector<std::uint8_t>& bytes) {
        std::ofstream(folder_ / menufile::fileName, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Form1& showMenu() {
        app.start<Form1>();
        test::pump(app, backend);
        return app.form<Form1>();
    }
    void click(const Form1& form, rt::PixelPoint at) {
        backend.click(form.hWnd(), at);
        test::pump(app, backend);
    }
    // Whether the menu shows, at button A's place, the given picture's top-left pixels.
    bool buttonAShows(const Form1& form, std::span<const std::uint8_t> picture) {
        const rt::Picture expected = rt::sdl::decodePicture(picture);
        const rt::Image& screen = backend.window(form.hWnd()).screen;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if (screen.at(293 + x, 346 + y) != expected->at(x, y)) return false;
        return true;
    }

    fs::path folder_;
    test::HostBackend backend;
    test::HostSystem system;
    rt::Application app{backend, system};
};

constexpr rt::PixelPoint onC{400, 440}, onD{400, 480};

TEST_F(PublisherMenuTest, WithoutAMenuFileTheProgramsOwnMenuIsShown) {
    const Form1& form = showMenu();
    EXPECT_TRUE(buttonAShows(form, art::buttonPicture(1)));
    click(form, onC);
    click(form, onD);
    EXPECT_EQ(system.openedAddresses, (std::vector<std::string>{DISCMENU_TEST_HOME_PAGE, DISCMENU_TEST_EDU_SITE}));
}

TEST_F(PublisherMenuTest, TheMenuShowsThePublishersPicturesAndOpensItsAddresses) {
    putMenuFile(menufile::write(swappedArt()));
    const Form1& form = showMenu();
    ASSERT_EQ(app.errorBox(), nullptr);
    EXPECT_TRUE(buttonAShows(form, art::buttonPicture(2)));
    EXPECT_FALSE(buttonAShows(form, art::buttonPicture(1)));
    click(form, onC);
    click(form, onD);
    EXPECT_EQ(system.openedAddresses,
              (std::vector<std::string>{"https://press.example.org/", "https://learn.example.org/books"}));
}

TEST_F(PublisherMenuTest, ADamagedMenuFileIsReportedByNameAndNoAddressIsOpened) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"cut short",
         [] {
             auto b = menufile::write(swappedArt());
             b.resize(b.size() - 100);
             return b;
         }()},
        {"a picture that is not one",
         [] {
             menufile::MenuContents contents = swappedArt();
             contents.background = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
             return menufile::write(contents);
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::HostBackend freshBackend;
        test::HostSystem freshSystem;
        freshSystem.folder = folder_.string();
        rt::Application freshApp{freshBackend, freshSystem};
        putMenuFile(c.bytes);
        freshApp.start<Form1>();
        test::pump(freshApp, freshBackend);
        ASSERT_NE(freshApp.errorBox(), nullptr);
        EXPECT_NE(freshApp.errorBox()->message().find(menufile::fileName), std::string::npos)
            << freshApp.errorBox()->message();
        EXPECT_TRUE(freshSystem.openedAddresses.empty());
    }
}

// The reason and the sentence around it are both in the reader's language, under the same number; in
// English they read as they always have.
TEST_F(PublisherMenuTest, ARefusedMenuFileIsReportedInTheReadersLanguage) {
    const std::string version(menufile::programVersion());
    std::vector<std::uint8_t> damaged = menufile::write(swappedArt());
    damaged.back() ^= 0x01;
    menufile::MenuContents notAPicture = swappedArt();
    notAPicture.buttons[2] = {'n', 'o', 't'};
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        rt::Language language;
        const char* number;
        std::string ending;
    } cases[] = {
        {"damaged, English", damaged, rt::Language::english, "Run-time error '51':",
         " cannot be used by discmenu " + version + ": it is damaged: its checksum does not match."},
        {"damaged, Chinese", damaged, rt::Language::simplifiedChinese,
         "运行时错误 '51':", " 无法被 discmenu " + version + " 使用：它已损坏：校验和不符。"},
        {"not a picture, English", menufile::write(notAPicture), rt::Language::english,
         "Run-time error '51':", " cannot be used: its button03 is not a picture."},
        {"not a picture, Chinese", menufile::write(notAPicture), rt::Language::simplifiedChinese,
         "运行时错误 '51':", " 无法使用：其中的 button03 不是图片。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::HostBackend freshBackend;
        test::HostSystem freshSystem;
        freshSystem.folder = folder_.string();
        rt::Application freshApp{freshBackend, freshSystem};
        freshApp.setLanguage(c.language);
        putMenuFile(c.bytes);
        freshApp.start<Form1>();
        test::pump(freshApp, freshBackend);
        ASSERT_NE(freshApp.errorBox(), nullptr);
        const std::string& message = freshApp.errorBox()->message();
        EXPECT_TRUE(message.starts_with(c.number)) << message;
        EXPECT_TRUE(message.ends_with(c.ending)) << message;
        EXPECT_NE(message.find(menufile::fileName), std::string::npos) << message;
    }
}

// A picture SDL_image would decode but Windows' decoder would not is refused by both programs alike,
// naming its format; one that declares more than its place is refused before it is decoded.
TEST_F(PublisherMenuTest, APictureOutsideTheRuleIsRefusedFromItsHeaderBeforeAnyDecoding) {
    const struct {
        const char* name;
        fixture::Bytes background;
        const char* ending;
    } cases[] = {
        {"XPM", fixture::xpm(), " cannot be used: its background is a XPM picture, not a JPEG, PNG or BMP picture."},
        {"PCX", fixture::pcx(), " cannot be used: its background is a PCX picture, not a JPEG, PNG or BMP picture."},
        {"30000 x 30000", fixture::jpeg({.width = 30000, .height = 30000}),
         " cannot be used: its background is not 798 x 599 pixels."},
        {"arithmetic JPEG", fixture::jpeg({.marker = 0xC9, .width = 798, .height = 599}),
         " cannot be used: its background is not a picture."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::HostBackend freshBackend;
        test::HostSystem freshSystem;
        freshSystem.folder = folder_.string();
        int backgroundDecodes = 0;
        freshBackend.onDecodePicture = [&](std::span<const std::uint8_t> bytes) {
            if (bytes.size() == c.background.size()) ++backgroundDecodes;
            return rt::sdl::decodePicture(bytes);
        };
        rt::Application freshApp{freshBackend, freshSystem};
        menufile::MenuContents contents = swappedArt();
        contents.background = c.background;
        putMenuFile(menufile::write(contents));
        freshApp.start<Form1>();
        test::pump(freshApp, freshBackend);
        ASSERT_NE(freshApp.errorBox(), nullptr);
        EXPECT_TRUE(freshApp.errorBox()->message().ends_with(c.ending)) << freshApp.errorBox()->message();
        EXPECT_EQ(backgroundDecodes, 0);
    }
}

}  // namespace

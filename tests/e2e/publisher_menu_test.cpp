// A publisher's own menu, made as a publisher makes it with discmenu-kit: started from the program's
// menu, changed, previewed and branded into the disc with the program under test. The program must
// show exactly what the preview drew, take the intro's caption from it, and open the publisher's
// addresses; a background saved for print must show in its colours and a shaped button with the
// background beneath its transparent parts; a menu file cut short must stop it with the error box
// naming the file.
#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "clips.h"
#include "e2e_test.h"
#include "tests/fixtures/picture_files.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* publisherHomePage = "https://books.example.org/home?from=disc";
constexpr const char* publisherEducationSite = "http://learn.example.net/光盘/";
constexpr const char* publisherCaption = "Example Press 出版社";

class PublisherMenuTest : public E2eTest {
protected:
    fs::path scratch() const { return disc.folder().parent_path(); }
    fs::path menuFolder() const { return scratch() / "menu folder"; }
    fs::path previewFolder() const { return scratch() / "preview"; }

    // Starts a menu folder with the kit and makes it the publisher's: each button's normal and lit
    // pictures change places, and menu.txt gives other addresses and a caption.
    ::testing::AssertionResult makePublishersMenu() {
        const ToolResult started = runTool({E2E_DISCMENU_KIT, "menu", menuFolder().string()});
        if (!started.ok()) return ::testing::AssertionFailure() << "discmenu-kit menu: " << started.output;
        for (int n = 1; n <= 10; n += 2) {
            const auto name = [&](int k) {
                return menuFolder() / ((k < 10 ? "button0" : "button") + std::to_string(k));
            };
            const fs::path normal = pictureOf(name(n)), lit = pictureOf(name(n + 1));
            if (normal.empty() || lit.empty()) return ::testing::AssertionFailure() << "no picture for button " << n;
            const fs::path swap = menuFolder() / "swap";
            fs::rename(normal, swap);
            fs::rename(lit, name(n).string() + lit.extension().string());
            fs::rename(swap, name(n + 1).string() + normal.extension().string());
        }
        std::ofstream(menuFolder() / "menu.txt", std::ios::trunc)
            << "; the publisher's own\nhome page = " << publisherHomePage
            << "\neducation site = " << publisherEducationSite << "\ncaption = " << publisherCaption << "\n";
        const ToolResult preview =
            runTool({E2E_DISCMENU_KIT, "preview", menuFolder().string(), "-o", previewFolder().string()});
        if (!preview.ok()) return ::testing::AssertionFailure() << "discmenu-kit preview: " << preview.output;
        return ::testing::AssertionSuccess();
    }

    // Brands the disc with the menu folder and a folder that holds only the program under test.
    ::testing::AssertionResult brand() {
        const fs::path programs = scratch() / "programs";
        fs::create_directories(programs);
        fs::copy_file(programUnderTest().binary, programs / programUnderTest().fileName,
                      fs::copy_options::overwrite_existing);
        const ToolResult branded = runTool({E2E_DISCMENU_KIT, "brand", menuFolder().string(), disc.folder().string(),
                                            "--programs", programs.string()});
        if (!branded.ok()) return ::testing::AssertionFailure() << "discmenu-kit brand: " << branded.output;
        if (!fs::is_regular_file(disc.folder() / "discmenu.menu"))
            return ::testing::AssertionFailure() << "brand put no discmenu.menu into the disc";
        return ::testing::AssertionSuccess();
    }

    // The menu window's pixels settle on the preview's picture `name`.
    ::testing::AssertionResult showsPreview(WindowId menu, const std::string& name) {
        return showsWithin(menu, loadPicture((previewFolder() / name).string()), 0,
                           "publisher-" + fs::path(name).stem().string());
    }

    // The menu window's pixels settle within `gap` of `want` in every channel: 0 for the preview,
    // which the program must show exactly, a level or two where a JPEG's own rounding differs
    // between one system's decoder and another's.
    ::testing::AssertionResult showsWithin(WindowId menu, const Image& want, int gap, const std::string& stem) {
        std::optional<Image> shot;
        Difference difference;
        const bool matched = waitUntil(
            [&] {
                shot = display->capture(menu);
                if (!shot || shot->width != want.width || shot->height != want.height) return false;
                difference = compare(*shot, want);
                return difference.largestGap <= gap;
            },
            5s);
        if (matched) return ::testing::AssertionSuccess();
        if (!shot) return ::testing::AssertionFailure() << "no picture of the menu window";
        auto failure = ::testing::AssertionFailure();
        if (shot->width != want.width || shot->height != want.height)
            failure << "the window is " << shot->width << " x " << shot->height << ", the picture wanted " << want.width
                    << " x " << want.height;
        else
            failure << "differs from " << stem << ": " << describe(difference);
        return failure << "\nsaved " << saveForInspection(*shot, stem + "-got") << " and "
                       << saveForInspection(want, stem + "-want");
    }

    // Starts a menu folder with the kit and gives it a background saved for print (CMYK as Photoshop
    // writes it, flat in `printBackgroundInks`) and a shaped normal picture for button 1 (see
    // shapedButtonPixel); neither has a picture at twice the size.
    ::testing::AssertionResult makePrintAndShapedMenu() {
        const ToolResult started = runTool({E2E_DISCMENU_KIT, "menu", menuFolder().string()});
        if (!started.ok()) return ::testing::AssertionFailure() << "discmenu-kit menu: " << started.output;
        for (const char* stem : {"background", "background_2x", "button01", "button01_2x"}) {
            const fs::path picture = pictureOf(menuFolder() / stem);
            if (!picture.empty()) fs::remove(picture);
        }
        writeFile(menuFolder() / "background.jpg",
                  test_pictures::printJpeg(
                      798, 599, [](int, int) { return printBackgroundInks; }, test_pictures::PrintJpeg::adobeCmyk));
        writeFile(menuFolder() / "button01.png",
                  test_pictures::rgbaPng(212, 33, [](int x, int) { return shapedButtonPixel(x); }));
        return ::testing::AssertionSuccess();
    }

    static constexpr test_pictures::Inks printBackgroundInks{200, 40, 0, 30};
    // Those inks as light: each takes its share of what the black leaves.
    static constexpr std::uint32_t printBackgroundColour = 0x31BEE1;
    // Button 1's normal picture, straight alpha: transparent on the left (green, which must never
    // show), a stripe of half-transparent white, opaque red on the right.
    static std::uint32_t shapedButtonPixel(int x) {
        return x < 100 ? 0x0000FF00u : x < 120 ? 0x80FFFFFFu : 0xFFFF0000u;
    }

    // The menu as it must show, worked out apart from the programs: the print background's colour,
    // button 1 laid over it, the other buttons' own normal pictures.
    static Image printAndShapedMenu() {
        Image menu(layout::windowWidth, layout::windowHeight, printBackgroundColour);
        for (std::size_t k = 1; k < layout::buttons.size(); ++k) {
            const layout::Button& button = layout::buttons[k];
            menu.paste(Artwork::get().picture(button.normalPicture), {button.rect.x, button.rect.y});
        }
        const Rect first = layout::buttons[0].rect;
        for (int x = 0; x < first.width; ++x) {
            const std::uint32_t straight = shapedButtonPixel(x), alpha = straight >> 24;
            std::uint32_t colour = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const double over = ((straight >> shift) & 0xFF) * alpha / 255.0 +
                                    ((printBackgroundColour >> shift) & 0xFF) * (255 - alpha) / 255.0;
                colour |= static_cast<std::uint32_t>(std::lround(over)) << shift;
            }
            for (int y = 0; y < first.height; ++y) menu.at(first.x + x, first.y + y) = colour;
        }
        return menu;
    }

private:
    static void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static fs::path pictureOf(const fs::path& stem) {
        for (const char* extension : {".bmp", ".png", ".jpg", ".jpeg"}) {
            const fs::path path = stem.string() + extension;
            if (fs::exists(path)) return path;
        }
        return {};
    }
};

TEST_F(PublisherMenuTest, ShowsWhatThePreviewDrewAndOpensThePublishersAddresses) {
    ASSERT_TRUE(makePublishersMenu());
    ASSERT_TRUE(brand());
    // The preview is not the program's own menu: the test would prove nothing if it were.
    ASSERT_GT(compare(loadPicture((previewFolder() / "plain.png").string()), Artwork::get().menu()).count, 0);
    disc.putClip(clip({1, 640, 360}));
    disc.putCommandIni("explorer\r\n");
    startProgram();
    const std::optional<WindowId> intro = waitForViewable(publisherCaption);
    EXPECT_TRUE(intro) << "no intro window captioned " << publisherCaption;
    EXPECT_TRUE(noneViewable(introTitle)) << "the intro kept the program's own caption";
    const std::optional<WindowId> menu = waitForViewable(menuTitle, 20s);
    ASSERT_TRUE(menu) << "the menu never appeared";
    EXPECT_TRUE(showsPreview(*menu, "plain.png")) << "as it first appears";

    // Each button lit in turn, as the preview lit it; then the hot area around it puts it out.
    for (std::size_t n = 1; n <= layout::buttons.size(); ++n) {
        const Point hotArea = n == layout::buttons.size() ? Point{680, 10} : Point{300, 381};
        hand->moveAlong({{onScreen(*menu, {100, 300})}, {onScreen(*menu, layout::buttons[n - 1].rect.centre())}});
        EXPECT_TRUE(showsPreview(*menu, "button" + std::to_string(n) + ".png")) << "with the pointer on button " << n;
        hand->moveAlong({{onScreen(*menu, hotArea)}});
        EXPECT_TRUE(showsPreview(*menu, "plain.png")) << "with the pointer off button " << n;
    }

    // Buttons C and D open the publisher's pages, not the program's own.
    ASSERT_TRUE(clickButton(*menu, 2));
    ASSERT_TRUE(waitUntil([&] { return disc.launches().size() == 1; })) << "button C opened nothing";
    ASSERT_TRUE(clickButton(*menu, 3));
    const std::vector<Launch> want{{disc.recorderOnPath("xdg-open"), {publisherHomePage}},
                                   {disc.recorderOnPath("xdg-open"), {publisherEducationSite}}};
    const std::vector<Launch> got = launchesSettledAt(want.size());
    EXPECT_EQ(got, want) << "got: " << toString(got) << "\nwant: " << toString(want);
    EXPECT_TRUE(program->running()) << describeStatus(program->waitExit(0ms));
}

TEST_F(PublisherMenuTest, APrintBackgroundShowsItsColoursAndAShapedButtonShowsTheBackgroundBeneathIt) {
    ASSERT_TRUE(makePrintAndShapedMenu());
    ASSERT_TRUE(brand());
    disc.putClip(clip({1, 640, 360}));
    disc.putCommandIni("explorer\r\n");
    startProgram();
    const std::optional<WindowId> menu = waitForViewable(menuTitle, 20s);
    ASSERT_TRUE(menu) << "the menu never appeared";
    const Image want = printAndShapedMenu();
    EXPECT_TRUE(showsWithin(*menu, want, 3, "print-shaped-plain")) << "as it first appears";
    // Lit and put out again, the button is laid over the background each time, never over its lit
    // picture or its own last drawing.
    for (int round = 1; round <= 3; ++round) {
        hand->moveAlong({{onScreen(*menu, {100, 300})}, {onScreen(*menu, layout::buttons[0].rect.centre())}});
        ASSERT_TRUE(waitUntil([&] {
            const std::optional<Image> shot = display->capture(*menu, layout::buttons[0].rect);
            // The lit picture, the program's own, has no red where the shaped one is red.
            return shot && shot->at(150, 16) != 0xFF0000u;
        })) << "button 1 did not light in round "
            << round;
        hand->moveAlong({{onScreen(*menu, {300, 381})}});
        EXPECT_TRUE(showsWithin(*menu, want, 3, "print-shaped-round" + std::to_string(round)))
            << "put out again in round " << round;
    }
}

TEST_F(PublisherMenuTest, MenuFileCutShortShowsTheErrorBoxNamingItAndStartsNothing) {
    ASSERT_TRUE(makePublishersMenu());
    ASSERT_TRUE(brand());
    const fs::path menuFile = disc.folder() / "discmenu.menu";
    fs::resize_file(menuFile, fs::file_size(menuFile) / 2);
    disc.putCommandIni("explorer\r\n");
    disc.putStandIn("velkbook/book.exe");
    startProgram();

    const std::optional<WindowId> box = waitForViewable(errorTitle, 20s);
    ASSERT_TRUE(box) << "no error box titled " << errorTitle << ": " << disc.programOutput();
    EXPECT_TRUE(program->running()) << "the program did not wait for the reader to read the error: "
                                    << describeStatus(program->waitExit(0ms));
    EXPECT_TRUE(noneViewable(menuTitle)) << "a menu came up from a damaged menu file";
    hand->focus(*box);
    hand->pressKey("Return");
    const std::optional<int> status = program->waitExit(15s);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << describeStatus(status);
    EXPECT_NE(disc.programOutput().find(shownPath(menuFile)), std::string::npos)
        << "the error does not name the menu file as the system writes its path:\n"
        << disc.programOutput();
    EXPECT_TRUE(launchesSettledAt(0).empty()) << toString(disc.launches());
}

}  // namespace
}  // namespace e2e

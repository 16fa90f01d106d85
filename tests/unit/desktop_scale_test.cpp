// The program on a scaled desktop: the scale read from the desktop's settings, both windows' size
// and place in device pixels, and the menu's areas hit where they are drawn.
#include "runtime/sdl/desktop_scale.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "art/artwork.h"
#include "common/menu_file.h"
#include "menu/form1.h"
#include "runtime/sdl/picture_decoder.h"
#include "startup/form2.h"
#include "test_support.h"
#include "tests/host/host_backend.h"
#include "tests/host/host_system.h"

namespace {

TEST(DesktopScale, ReadFromXftDpiAndTheGdkVariables) {
    struct Case {
        const char* resources;
        const char* gdkScale;
        const char* gdkDpiScale;
        double expected;
    };
    const Case cases[] = {
        {"", nullptr, nullptr, 1.0},
        {"Xft.dpi:\t96\n", nullptr, nullptr, 1.0},
        {"Xft.dpi:\t120\n", nullptr, nullptr, 1.25},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", nullptr, nullptr, 1.5},
        {"Xft.dpi: 192", nullptr, nullptr, 2.0},
        {"Xft.dpi:\t120\nXft.dpi:\t192\n", nullptr, nullptr, 2.0},  // merged later wins
        {"Xft.dpi:\t144.0\r\n", nullptr, nullptr, 1.5},
        {"Xcursor.dpi:\t192\n*dpi:\t192\n", nullptr, nullptr, 1.0},  // not Xft.dpi
        {"Xft.dpi:\tlarge\n", nullptr, nullptr, 1.0},
        {"Xft.dpi:\t-96\n", nullptr, nullptr, 1.0},
        {"Xft.dpi:\t72\n", nullptr, nullptr, 1.0},   // below 1 counts as 1
        {"Xft.dpi:\t960\n", nullptr, nullptr, 4.0},  // capped
        {"", "2", nullptr, 2.0},
        {"Xft.dpi:\t192\n", "2", nullptr, 2.0},  // GDK_SCALE replaces Xft.dpi, it is not applied twice
        {"Xft.dpi:\t120\n", "1", nullptr, 1.0},
        {"", "1.5", nullptr, 1.0},  // GDK_SCALE is a whole number
        {"", "two", nullptr, 1.0},
        {"", nullptr, "1.5", 1.5},
        {"Xft.dpi:\t120\n", nullptr, "1.2", 1.5},
        {"", "2", "0.75", 1.5},
        {"", nullptr, "0", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.resources << "\" GDK_SCALE=" << (c.gdkScale ? c.gdkScale : "-")
                                        << " GDK_DPI_SCALE=" << (c.gdkDpiScale ? c.gdkDpiScale : "-"));
        EXPECT_DOUBLE_EQ(rt::sdl::desktopScale(rt::sdl::xftDpiOf(c.resources), c.gdkScale, c.gdkDpiScale), c.expected);
    }
}

struct ScaledStart {
    test::HostBackend backend;
    test::HostSystem system;
    std::unique_ptr<rt::Application> app;

    ScaledStart(double scale, rt::PixelSize screen, std::optional<rt::PixelRect> workArea = std::nullopt) {
        backend.desktopScale = scale;
        backend.screen = screen;
        backend.usableArea = workArea;
        system.onStartProcess = [](const rt::ProcessRequest&) { return 1L; };
        app = std::make_unique<rt::Application>(backend, system);
        app->start<Form2>();
    }
    const rt::headless::HeadlessBackend::Window& windowOf(rt::Form& form) const { return backend.window(form.hWnd()); }
};

TEST(DesktopScale, BothWindowsKeepTheirSizeInTheDesktopsPixelsAndAreCentred) {
    struct Case {
        double scale;
        rt::PixelSize screen;  // device pixels
        std::optional<rt::PixelRect> workArea;
        rt::PixelSize window;
        rt::PixelPoint topLeft;
    };
    // 11955 × 8970 twips at 15 / scale twips a device pixel; the place is (screen − window) / 2 in
    // twips, turned into device pixels by the one rounding rule. Where the window would not fit the
    // work area at the desktop's scale, it takes the largest whole dpi at which it does, and the
    // screen is measured at that scale.
    const Case cases[] = {
        {1.0, {1024, 768}, {}, {797, 598}, {114, 85}},
        {1.25, {1920, 1080}, {}, {996, 748}, {462, 166}},
        {1.5, {2560, 1440}, {}, {1196, 897}, {682, 272}},
        {2.0, {3840, 2160}, {}, {1594, 1196}, {1123, 482}},
        {2.0, {1920, 1080}, {}, {1436, 1078}, {242, 1}},                               // at 173 dpi
        {2.0, {1920, 1080}, rt::PixelRect{0, 0, 1920, 1040}, {1328, 997}, {296, 42}},  // 160 dpi, clear of a taskbar
        {2.0, {1280, 1024}, {}, {1279, 959}, {1, 32}},                                 // 154 dpi
        {2.0, {1280, 800}, {}, {1063, 797}, {109, 1}},                                 // 128 dpi
        {1.0, {800, 600}, {}, {797, 598}, {2, 1}},
        {1.0, {640, 480}, {}, {797, 598}, {-78, -59}},  // a screen smaller than the window is overhung
        {2.0, {640, 480}, {}, {797, 598}, {-78, -59}},  // and never drawn below 96 dpi
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " on " << c.screen.width << " x " << c.screen.height
                                        << (c.workArea ? " less a taskbar" : ""));
        ScaledStart start(c.scale, c.screen, c.workArea);
        for (rt::Form* form :
             {static_cast<rt::Form*>(&start.app->form<Form2>()), static_cast<rt::Form*>(&start.app->form<Form1>())}) {
            EXPECT_EQ(form->Width(), 11955);
            EXPECT_EQ(start.windowOf(*form).size, c.window);
            EXPECT_EQ(start.windowOf(*form).position, c.topLeft);
        }
    }
}

TEST(DesktopScale, PointerReachesEachButtonWhereItIsDrawn) {
    struct Hit {
        double scale;
        rt::PixelPoint at;
        const char* area;  // "" for none
    };
    // Each bar's first and last device pixels and the ones just outside them: imgA spans twips
    // 4400..7580 × 5190..5685, imgB starts 5 twips further left, imgE spans 10560..11910 × 80..410.
    const Hit hits[] = {
        {1.5, {440, 519}, "imgA"},      {1.5, {757, 568}, "imgA"},      {1.5, {439, 540}, "imgBack"},
        {1.5, {758, 540}, "imgBack"},   {1.5, {600, 518}, "imgBack"},   {1.5, {600, 569}, "imgBack"},
        {1.5, {440, 576}, "imgB"},      {1.5, {439, 590}, "imgBack"},   {1.5, {1056, 8}, "imgE"},
        {1.5, {1190, 40}, "imgE"},      {1.5, {1055, 20}, "imgBack02"}, {1.5, {1191, 20}, "imgBack02"},
        {1.5, {1100, 7}, "imgBack02"},  {1.5, {1100, 41}, "imgBack02"}, {1.5, {359, 600}, ""},
        {2.0, {587, 692}, "imgA"},      {2.0, {1010, 757}, "imgA"},     {2.0, {586, 720}, "imgBack"},
        {2.0, {1011, 720}, "imgBack"},  {2.0, {700, 691}, "imgBack"},   {2.0, {700, 758}, "imgBack"},
        {2.0, {586, 768}, "imgB"},      {2.0, {585, 780}, "imgBack"},   {2.0, {1408, 11}, "imgE"},
        {2.0, {1587, 54}, "imgE"},      {2.0, {1407, 30}, "imgBack02"}, {2.0, {1588, 30}, "imgBack02"},
        {2.0, {1450, 10}, "imgBack02"}, {2.0, {1450, 55}, "imgBack02"}, {2.0, {479, 800}, ""},
    };
    for (double scale : {1.5, 2.0}) {
        ScaledStart start(scale, {3840, 2160});
        Form1& menu = start.app->form<Form1>();
        for (const Hit& hit : hits) {
            if (hit.scale != scale) continue;
            SCOPED_TRACE(testing::Message() << "scale " << hit.scale << " at " << hit.at.x << "," << hit.at.y);
            rt::Control* control = menu.controlAt(hit.at);
            EXPECT_EQ(control ? control->name() : std::string(), hit.area);
        }
    }
}

// At 200 % on a 1920 x 1080 screen the menu is drawn at 173 dpi: imgE spans device pixels 1269..1430 x
// 10..48 there, where at 192 it would span 1408..1587 x 11..54.
TEST(DesktopScale, MenuDrawnBelowTheDesktopsScaleIsHitWhereItIsDrawn) {
    ScaledStart start(2.0, {1920, 1080});
    Form1& menu = start.app->form<Form1>();
    ASSERT_DOUBLE_EQ(menu.scale(), 173 / 96.0);
    const std::pair<rt::PixelPoint, const char*> hits[] = {
        {{1269, 10}, "imgE"},     {{1430, 48}, "imgE"},      {{1268, 30}, "imgBack02"}, {{1431, 30}, "imgBack02"},
        {{1300, 9}, "imgBack02"}, {{1300, 49}, "imgBack02"}, {{529, 624}, "imgA"},      {{529, 623}, "imgBack"},
        {{528, 640}, "imgBack"},  {{910, 682}, "imgA"},      {{1435, 1077}, ""},
    };
    for (const auto& [at, area] : hits) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        rt::Control* control = menu.controlAt(at);
        EXPECT_EQ(control ? control->name() : std::string(), area);
    }
}

TEST(DesktopScale, WindowCrossingToAMonitorWhereItWouldNotFitTakesTheLargestScaleThatDoes) {
    struct Step {
        double monitorScale;
        double used;
        rt::PixelSize size;
    };
    // One 1920 x 1080 screen for every monitor; from 2 to 2.25 the scale it is drawn at stays 173
    // dpi, and the window system's size for 2.25 is undone.
    const Step steps[] = {{2.0, 173 / 96.0, {1436, 1078}},
                          {2.25, 173 / 96.0, {1436, 1078}},
                          {1.75, 1.75, {1395, 1047}},
                          {1.0, 1.0, {797, 598}}};
    test::HostBackend backend;
    test::HostSystem system;
    backend.screen = {1920, 1080};
    rt::Application app(backend, system);
    app.start<Form1>();
    Form1& menu = app.form<Form1>();
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "to a monitor at " << step.monitorScale);
        backend.moveToScale(menu.hWnd(), step.monitorScale);
        test::pump(app, backend);
        ASSERT_EQ(app.errorBox(), nullptr);
        EXPECT_DOUBLE_EQ(menu.scale(), step.used);
        EXPECT_EQ(backend.window(menu.hWnd()).size, step.size);
        EXPECT_EQ(rt::testing::RuntimeAccess::contents(menu).width, step.size.width);
    }
}

std::vector<std::uint8_t> copyOf(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// A publisher's menu of the program's own art, with or without its pictures at twice the size.
std::vector<std::uint8_t> menuFileOfOwnArt(bool withDoubles) {
    menufile::MenuContents contents;
    contents.background = copyOf(art::background());
    for (int n = 1; n <= 10; ++n) contents.buttons[n - 1] = copyOf(art::buttonPicture(n));
    contents.icon = copyOf(art::icon());
    if (withDoubles) {
        contents.background2x = copyOf(art::background2x());
        for (int n = 1; n <= 10; ++n) contents.buttons2x[n - 1] = copyOf(art::buttonPicture2x(n));
    }
    contents.homePage = "https://press.example.org/";
    contents.educationSite = "https://learn.example.org/";
    contents.programVersion = "test";
    return menufile::write(contents);
}

class ScaledPublisherMenu : public ::testing::Test {
protected:
    ScaledPublisherMenu() {
        folder_ = std::filesystem::temp_directory_path() / ("discmenu-scaled-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        system.folder = folder_.string();
    }
    ~ScaledPublisherMenu() override { std::filesystem::remove_all(folder_); }
    void putMenuFile(const std::vector<std::uint8_t>& bytes) {
        std::ofstream(folder_ / menufile::fileName, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const rt::Image& showMenuAt(double scale) {
        backend.desktopScale = scale;
        backend.screen = {3840, 2160};  // where the menu fits at every scale
        app = std::make_unique<rt::Application>(backend, system);
        app->start<Form1>();
        test::pump(*app, backend);
        return backend.window(app->form<Form1>().hWnd()).screen;
    }
    static rt::Image decoded(std::span<const std::uint8_t> bytes) { return *rt::sdl::decodePicture(bytes); }

    std::filesystem::path folder_;
    test::HostBackend backend;
    test::HostSystem system;
    std::unique_ptr<rt::Application> app;
};

TEST_F(ScaledPublisherMenu, AtTwiceTheScaleTheMenuIsItsPicturesAtTwiceTheSizePixelForPixel) {
    putMenuFile(menuFileOfOwnArt(true));
    const rt::Image& screen = showMenuAt(2.0);
    ASSERT_EQ(screen.width, 1594);
    const rt::Image background = decoded(art::background2x());
    const rt::Image button = decoded(art::buttonPicture2x(1));
    const rt::Image close = decoded(art::buttonPicture2x(9));
    // Outside the buttons, the background; imgA from (587, 692), imgE from (1408, 11).
    for (rt::PixelPoint at : {rt::PixelPoint{0, 0}, {100, 900}, {1593, 1195}, {800, 300}})
        EXPECT_EQ(screen.at(at.x, at.y), background.at(at.x, at.y)) << at.x << "," << at.y;
    for (rt::PixelPoint at : {rt::PixelPoint{0, 0}, {211, 33}, {423, 65}, {17, 40}})
        EXPECT_EQ(screen.at(587 + at.x, 692 + at.y), button.at(at.x, at.y)) << at.x << "," << at.y;
    for (rt::PixelPoint at : {rt::PixelPoint{0, 0}, {90, 22}, {179, 43}})
        EXPECT_EQ(screen.at(1408 + at.x, 11 + at.y), close.at(at.x, at.y)) << at.x << "," << at.y;
}

TEST_F(ScaledPublisherMenu, WithoutPicturesAtTwiceTheSizeTheMenuIsItsPicturesScaled) {
    putMenuFile(menuFileOfOwnArt(false));
    const rt::Image& screen = showMenuAt(2.0);
    const rt::Image background = decoded(art::background());
    // A flat part of the background keeps its colour; every 1x pixel spreads over about four.
    EXPECT_EQ(screen.at(1000, 1150), background.at(500, 575));
    EXPECT_EQ(app->form<Form1>().pictureResamplings(), 6);  // the background and the five buttons shown
}

TEST_F(ScaledPublisherMenu, PictureAtTwiceTheSizeOfAnotherSizeIsRefused) {
    menufile::MenuContents wrong;
    wrong.background = copyOf(art::background());
    for (int n = 1; n <= 10; ++n) wrong.buttons[n - 1] = copyOf(art::buttonPicture(n));
    wrong.buttons2x[2] = copyOf(art::buttonPicture(3));  // the 1x picture where the 2x one belongs
    wrong.icon = copyOf(art::icon());
    wrong.homePage = "https://press.example.org/";
    wrong.educationSite = "https://learn.example.org/";
    wrong.programVersion = "test";
    putMenuFile(menufile::write(wrong));
    showMenuAt(2.0);
    ASSERT_FALSE(system.errors.empty());
    EXPECT_NE(system.errors.back().find("button03_2x is not 424 x 66 pixels"), std::string::npos)
        << system.errors.back();
}

}  // namespace

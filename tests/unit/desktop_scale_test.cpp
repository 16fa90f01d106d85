// The program on a scaled desktop: the scale read from the desktop's settings, both windows' size
// and place in device pixels, and the menu's areas hit where they are drawn.
#include "runtime/sdl/desktop_scale.h"

#include <gtest/gtest.h>

#include <optional>

#include "menu/form1.h"
#include "startup/form2.h"
#include "test_support.h"
#include "tests/host/host_backend.h"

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
    std::unique_ptr<rt::Application> app;

    ScaledStart(double scale, rt::PixelSize screen) {
        backend.desktopScale = scale;
        backend.screen = screen;
        backend.onStartProcess = [](const rt::ProcessRequest&) { return 1L; };
        app = std::make_unique<rt::Application>(backend);
        app->start<Form2>();
    }
    const rt::headless::HeadlessBackend::Window& windowOf(rt::Form& form) const { return backend.window(form.hWnd()); }
};

TEST(DesktopScale, BothWindowsKeepTheirSizeInTheDesktopsPixelsAndAreCentred) {
    struct Case {
        double scale;
        rt::PixelSize screen;  // device pixels
        rt::PixelSize window;
        rt::PixelPoint topLeft;
    };
    // 11955 × 8970 twips at 15 / scale twips a device pixel; the place is (screen − window) / 2 in
    // twips, turned into device pixels by the one rounding rule.
    const Case cases[] = {
        {1.0, {1024, 768}, {797, 598}, {114, 85}},      {1.25, {1920, 1080}, {996, 748}, {462, 166}},
        {1.5, {2560, 1440}, {1196, 897}, {682, 272}},   {2.0, {3840, 2160}, {1594, 1196}, {1123, 482}},
        {2.0, {1280, 800}, {1594, 1196}, {-157, -198}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale);
        ScaledStart start(c.scale, c.screen);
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

}  // namespace

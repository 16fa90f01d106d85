// Drawing at a desktop's scale: which picture a window draws, resampled how and how often, and a
// window that crosses to a monitor of another scale.
#include "runtime/pictures/resampling.h"

#include <gtest/gtest.h>

#include "runtime/application.h"
#include "runtime/error_box/error_box_layout.h"
#include "runtime/forms/picture_area.h"
#include "runtime/headless/headless_backend.h"
#include "runtime/headless/headless_system.h"
#include "runtime/text/box_text_renderer.h"
#include "test_support.h"

namespace {

rt::Picture solid(int width, int height, std::uint32_t colour, rt::Picture doubled = nullptr) {
    auto image = std::make_shared<rt::Image>(width, height, colour);
    image->doubled = std::move(doubled);
    return image;
}

// A window of 20 × 10 pixels at 96 dpi with one picture area of 6 × 4 at (3, 2).
class PictureForm : public rt::Form {
public:
    explicit PictureForm(rt::Application& app) : rt::Form(app, "pictures", 300, 150) { addControl(area); }
    rt::PictureArea area{*this, "area", {45, 30, 90, 60}};
};

struct Window {
    rt::headless::HeadlessBackend backend;
    rt::headless::HeadlessSystem system;
    std::unique_ptr<rt::Application> app;
    PictureForm* form = nullptr;

    explicit Window(double scale) {
        backend.desktopScale = scale;
        app = std::make_unique<rt::Application>(backend, system);
        app->start<PictureForm>();
        form = &app->form<PictureForm>();
    }
    const rt::Image& screen() const { return backend.window(form->hWnd()).screen; }
    void show(rt::Picture picture) {
        form->area.setPicture(std::move(picture));
        // The next event draws what changed.
        backend.wake();
        test::pump(*app, backend);
    }
};

TEST(PictureScaling, ResamplingKeepsFlatColourAndAveragesWhenItShrinks) {
    rt::Image checker(2, 2);
    checker.pixels = {0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF};
    EXPECT_EQ(rt::resampled(checker, {1, 1}).at(0, 0), 0x808080u);

    const rt::Image grown = rt::resampled(rt::Image(5, 3, 0x123456), {13, 7});
    ASSERT_EQ(grown.width, 13);
    ASSERT_EQ(grown.height, 7);
    for (std::uint32_t pixel : grown.pixels) EXPECT_EQ(pixel, 0x123456u);

    // Growing a step from dark to light puts the halfway colour between them, not a hard edge.
    rt::Image step(2, 1);
    step.pixels = {0x000000, 0xC8C8C8};
    const rt::Image smooth = rt::resampled(step, {4, 1});
    EXPECT_EQ(smooth.at(0, 0), 0x000000u);
    EXPECT_GT(smooth.at(1, 0) & 0xFF, 0u);
    EXPECT_LT(smooth.at(1, 0) & 0xFF, 0xC8u);
    EXPECT_EQ(smooth.at(3, 0), 0xC8C8C8u);
}

TEST(PictureScaling, WindowDrawsTheSharpestPictureForItsScale) {
    struct Case {
        double scale;
        bool withDoubled;
        std::uint32_t expected;  // the colour in the middle of the area
        int resamplings;
    };
    const std::uint32_t oneX = 0x102030, twoX = 0xA0B0C0;
    const Case cases[] = {
        {1.0, true, oneX, 0}, {1.25, true, oneX, 1}, {1.5, true, twoX, 1},  {1.75, true, twoX, 1}, {2.0, true, twoX, 0},
        {2.5, true, twoX, 1}, {1.5, false, oneX, 1}, {2.0, false, oneX, 1}, {1.0, false, oneX, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.withDoubled ? " with" : " without") << " 2x");
        Window window(c.scale);
        window.show(solid(6, 4, oneX, c.withDoubled ? solid(12, 8, twoX) : nullptr));
        const rt::PixelRect area = window.form->area.pixelRect();
        EXPECT_EQ(window.screen().at(area.x + area.width / 2, area.y + area.height / 2), c.expected);
        EXPECT_EQ(window.form->pictureResamplings(), c.resamplings);
    }
}

TEST(PictureScaling, EachPictureIsResampledOnceHoweverOftenItIsDrawn) {
    Window window(1.5);
    const rt::Picture normal = solid(6, 4, 0x111111), lit = solid(6, 4, 0x222222);
    for (int i = 0; i < 5; ++i) {
        window.show(normal);
        window.show(lit);
    }
    EXPECT_EQ(window.form->pictureResamplings(), 2);
    EXPECT_EQ(window.screen().at(6, 4), 0x222222u);
}

TEST(PictureScaling, WindowCrossingToAnotherScaleTakesItsSizeThereAndIsDrawnAnew) {
    Window window(1.0);
    window.show(solid(6, 4, 0x336699, solid(12, 8, 0x6699CC)));
    EXPECT_EQ(window.backend.window(window.form->hWnd()).size, (rt::PixelSize{20, 10}));

    window.backend.moveToScale(window.form->hWnd(), 2.0);
    test::pump(*window.app, window.backend);
    const auto& record = window.backend.window(window.form->hWnd());
    EXPECT_EQ(window.form->scale(), 2.0);
    EXPECT_EQ(record.size, (rt::PixelSize{40, 20}));
    EXPECT_EQ(rt::testing::RuntimeAccess::contents(*window.form).width, 40);
    EXPECT_EQ(window.form->area.pixelRect(), (rt::PixelRect{6, 4, 12, 8}));
    EXPECT_EQ(window.screen().at(10, 6), 0x6699CCu);
    EXPECT_EQ(window.screen().at(0, 0), 0x000000u);

    // Back on the first monitor, the window is as it was.
    window.backend.moveToScale(window.form->hWnd(), 1.0);
    test::pump(*window.app, window.backend);
    EXPECT_EQ(window.backend.window(window.form->hWnd()).size, (rt::PixelSize{20, 10}));
    EXPECT_EQ(window.screen().at(5, 3), 0x336699u);
}

TEST(PictureScaling, ErrorBoxIsLaidOutAtTheScaleOfItsText) {
    const std::string message = "Run-time error '53':\n\nFile not found: /disc/command.ini, which the menu reads";
    const rt::ErrorBoxLayout single =
        rt::layOutErrorBox("discmenu", message, "OK", {3840, 2160}, rt::BoxTextRenderer(8, 16), 1.0);
    const rt::ErrorBoxLayout twice =
        rt::layOutErrorBox("discmenu", message, "OK", {3840, 2160}, rt::BoxTextRenderer(16, 32), 2.0);
    EXPECT_EQ(twice.lines, single.lines);
    EXPECT_EQ(twice.size.width, 2 * single.size.width);
    EXPECT_EQ(twice.size.height, 2 * single.size.height);
    EXPECT_EQ(twice.okButton, (rt::PixelRect{2 * single.okButton.x, 2 * single.okButton.y, 2 * single.okButton.width,
                                             2 * single.okButton.height}));
    EXPECT_EQ(twice.firstLineAt, (rt::PixelPoint{2 * single.firstLineAt.x, 2 * single.firstLineAt.y}));
}

}  // namespace

// The one rule for a picture's colours and transparency on every system: print inks made light,
// straight alpha premultiplied once, and a transparent picture laid over what lies beneath it, at
// every scale and however often a button changes its picture.
#include "runtime/pictures/picture_colour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "runtime/application.h"
#include "runtime/forms/picture_area.h"
#include "runtime/headless/headless_backend.h"
#include "runtime/headless/headless_system.h"
#include "runtime/pictures/canvas.h"
#include "runtime/pictures/resampling.h"
#include "test_support.h"

namespace {

std::string hex(std::uint32_t pixel) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", pixel);
    return text;
}

TEST(PictureColour, InksTakeTheirShareOfTheLightTheBlackLeaves) {
    const struct {
        std::uint8_t cyan, magenta, yellow, black;
        std::uint32_t expected;
    } cases[] = {
        {0, 0, 0, 0, 0xFFFFFF},         {255, 0, 0, 0, 0x00FFFF},   {0, 255, 0, 0, 0xFF00FF},
        {0, 0, 255, 0, 0xFFFF00},       {0, 0, 0, 255, 0x000000},   {255, 255, 255, 0, 0x000000},
        {0, 0, 0, 128, 0x7F7F7F},       {200, 40, 0, 30, 0x31BEE1}, {10, 250, 255, 0, 0xF50500},
        {128, 128, 128, 128, 0x3F3F3F},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hex(rt::rgbFromInks(c.cyan, c.magenta, c.yellow, c.black)), hex(c.expected))
            << int(c.cyan) << " " << int(c.magenta) << " " << int(c.yellow) << " " << int(c.black);
    }
    // Every ink and black level, against the rule worked out in real numbers and rounded.
    for (int ink = 0; ink < 256; ink += 5) {
        for (int black = 0; black < 256; black += 3) {
            const auto light = static_cast<std::uint32_t>(std::lround((255 - ink) * (255 - black) / 255.0));
            const std::uint32_t pixel =
                rt::rgbFromInks(static_cast<std::uint8_t>(ink), 0, 255, static_cast<std::uint8_t>(black));
            ASSERT_EQ(pixel >> 16, light) << ink << " " << black;
            ASSERT_EQ(pixel & 0xFF, 0u);
        }
    }
    // A row converted where its inks lie, as the decoders convert it.
    std::uint32_t row[2];
    const std::uint8_t inks[] = {255, 0, 0, 0, 0, 0, 0, 255};
    std::copy_n(inks, sizeof inks, reinterpret_cast<std::uint8_t*>(row));
    rt::rgbFromInkRow(reinterpret_cast<const std::uint8_t*>(row), row, 2);
    EXPECT_EQ(hex(row[0]), hex(0x00FFFF));
    EXPECT_EQ(hex(row[1]), hex(0x000000));
}

TEST(PictureColour, OnlyPngCarriesTransparency) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool carries;
    } cases[] = {
        {"PNG",
         {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
          0,    0,   2,   0,   0,    0,    2,    8,    6, 0, 0, 0,  0,   0,   0,   0},
         true},
        {"PNG's header cut short", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13}, false},
        {"PNG's signature cut short", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A}, false},
        {"PNG's signature with its line end changed", {0x89, 'P', 'N', 'G', 0x0A, 0x1A, 0x0A, 0, 0}, false},
        {"BMP", {'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0}, false},
        {"JPEG", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'}, false},
        {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::formatCarriesTransparency(c.bytes), c.carries) << c.name;
}

TEST(PictureColour, StraightAlphaIsPremultipliedOnceAndAnOpaquePictureStaysAsItWas) {
    rt::Image opaque(3, 1);
    opaque.pixels = {0xFF123456, 0xFFFFFFFF, 0xFF000000};
    rt::takeStraightAlpha(opaque);
    EXPECT_FALSE(opaque.transparent);
    EXPECT_EQ(opaque.pixels, (std::vector<std::uint32_t>{0x123456, 0xFFFFFF, 0x000000}));

    rt::Image shaped(4, 1);
    shaped.pixels = {0x0000FF00, 0x80FFFFFF, 0xFF123456, 0x40FF8000};
    rt::takeStraightAlpha(shaped);
    EXPECT_TRUE(shaped.transparent);
    EXPECT_EQ(hex(shaped.at(0, 0)), hex(0x00000000)) << "a transparent pixel keeps no colour";
    EXPECT_EQ(hex(shaped.at(1, 0)), hex(0x80808080));
    EXPECT_EQ(hex(shaped.at(2, 0)), hex(0xFF123456));
    EXPECT_EQ(hex(shaped.at(3, 0)), hex(0x40402000));
}

// A window's icon takes straight alpha: a publisher's shaped icon keeps its transparent corners on the
// desktop, within the rounding premultiplying left, and an opaque icon is opaque everywhere.
TEST(PictureColour, AnIconHandsTheWindowSystemStraightAlpha) {
    rt::Image shaped(4, 1);
    shaped.pixels = {0x0000FF00, 0x80FFFFFF, 0xFF123456, 0x40FF8000};
    rt::takeStraightAlpha(shaped);
    EXPECT_EQ(rt::straightAlphaPixels(shaped),
              (std::vector<std::uint32_t>{0x00000000, 0x80FFFFFF, 0xFF123456, 0x40FF8000}));

    rt::Image opaque(2, 1);
    opaque.pixels = {0x123456, 0x000000};
    EXPECT_EQ(rt::straightAlphaPixels(opaque), (std::vector<std::uint32_t>{0xFF123456, 0xFF000000}));
}

TEST(PictureColour, ATransparentPictureIsLaidOverWhatLiesBeneath) {
    const struct {
        const char* name;
        std::uint32_t straight;  // the picture's pixel as its PNG holds it
        std::uint32_t beneath;
        std::uint32_t expected;
    } cases[] = {
        {"transparent", 0x0000FF00, 0x3070A0, 0x3070A0},
        {"opaque", 0xFFFF0000, 0x3070A0, 0xFF0000},
        {"half white over black", 0x80FFFFFF, 0x000000, 0x808080},
        {"half white over blue", 0x80FFFFFF, 0x3070A0, 0x98B8D0},
        {"a quarter red over white", 0x40FF0000, 0xFFFFFF, 0xFFBFBF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::Image picture(2, 1, c.straight);
        // A transparent pixel beside it keeps the picture transparent whatever the case's pixel is.
        picture.pixels[1] = 0x00FFFFFF;
        rt::takeStraightAlpha(picture);
        rt::Image window(4, 3, c.beneath);
        rt::drawImage(window, picture, {1, 1}, {0, 0, 4, 3});
        EXPECT_EQ(hex(window.at(1, 1)), hex(c.expected));
        EXPECT_EQ(hex(window.at(0, 0)), hex(c.beneath)) << "outside the picture";
    }
    // An opaque picture is copied as it is, its pixels' top byte included.
    rt::Image opaque(1, 1, 0x00ABCDEF);
    rt::Image window(1, 1, 0x123456);
    rt::drawImage(window, opaque, {0, 0}, {0, 0, 1, 1});
    EXPECT_EQ(window.at(0, 0), 0x00ABCDEFu);
}

// A window of 20 × 10 pixels at 96 dpi, a background of one colour, and a button of 6 × 4 at (3, 2).
class ShapedButtonForm : public rt::Form {
public:
    static constexpr std::uint32_t backgroundColour = 0x3070A0;
    explicit ShapedButtonForm(rt::Application& app) : rt::Form(app, "shaped", 300, 150) {
        auto background = std::make_shared<rt::Image>(20, 10, backgroundColour);
        setBackground(background);
        addControl(button);
    }
    rt::PictureArea button{*this, "button", {45, 30, 90, 60}};
};

// The button's normal picture: its left half transparent (green, which must never show), its right
// half white at half alpha.
rt::Picture shapedPicture() {
    auto image = std::make_shared<rt::Image>(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) image->row(y)[x] = x < 3 ? 0x0000FF00 : 0x80FFFFFF;
    rt::takeStraightAlpha(*image);
    return image;
}

TEST(PictureColour, AButtonLitAndPutOutAgainIsLaidOverTheBackgroundEachTimeNotOverItsLastPicture) {
    rt::headless::HeadlessBackend backend;
    rt::headless::HeadlessSystem system;
    rt::Application app(backend, system);
    app.start<ShapedButtonForm>();
    ShapedButtonForm& form = app.form<ShapedButtonForm>();
    const rt::Picture normal = shapedPicture();
    const rt::Picture lit = std::make_shared<rt::Image>(6, 4, 0x0000FF);
    const auto show = [&](const rt::Picture& picture) {
        form.button.setPicture(picture);
        backend.wake();
        test::pump(app, backend);
    };
    const auto& screen = [&]() -> const rt::Image& { return backend.window(form.hWnd()).screen; };
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        show(normal);
        EXPECT_EQ(hex(screen().at(4, 3)), hex(ShapedButtonForm::backgroundColour)) << "the transparent half";
        EXPECT_EQ(hex(screen().at(7, 4)), hex(0x98B8D0)) << "the half-transparent half";
        EXPECT_EQ(hex(screen().at(1, 1)), hex(ShapedButtonForm::backgroundColour)) << "beside the button";
        show(lit);
        EXPECT_EQ(hex(screen().at(4, 3)), hex(0x0000FF));
    }
    for (std::uint32_t pixel : screen().pixels) ASSERT_EQ(pixel >> 24, 0u) << "the window's contents stay opaque";
}

TEST(PictureColour, ATransparentPictureGrownOrShrunkKeepsItsEdgesFreeOfADarkFringe) {
    // White, opaque on the right and transparent on the left, over a white background: at any scale
    // every pixel of the window must stay white. Resampling the colours without their alpha would
    // draw the transparent pixels' black into the edge.
    for (const double scale : {1.0, 1.25, 1.5, 2.0, 0.75}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        rt::Image picture(8, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) picture.row(y)[x] = x < 4 ? 0x00000000 : 0xFFFFFFFF;
        rt::takeStraightAlpha(picture);
        const rt::PixelSize size{rt::scaledLength(8, scale), rt::scaledLength(4, scale)};
        const rt::Image made = rt::resampled(picture, size);
        EXPECT_TRUE(made.transparent);
        rt::Image window(size.width, size.height, 0xFFFFFF);
        rt::drawImage(window, made, {0, 0}, {0, 0, size.width, size.height});
        for (std::uint32_t pixel : window.pixels) ASSERT_EQ(hex(pixel), hex(0xFFFFFF));
        // Its left quarter stays see-through: green beneath shows there unchanged.
        rt::Image green(size.width, size.height, 0x00FF00);
        rt::drawImage(green, made, {0, 0}, {0, 0, size.width, size.height});
        EXPECT_EQ(hex(green.at(0, 0)), hex(0x00FF00));
        EXPECT_EQ(hex(green.at(size.width - 1, 0)), hex(0xFFFFFF));
    }
}

}  // namespace

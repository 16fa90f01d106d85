// The menu's areas: which one the pointer reaches, what each button shows, and how the
// highlight follows the pointer.
#include <gtest/gtest.h>

#include <map>

#include "art/artwork.h"
#include "menu/form1.h"
#include "runtime/runtime_error.h"
#include "runtime/sdl/picture_decoder.h"
#include "test_support.h"
#include "tests/host/host_backend.h"
#include "tests/host/host_system.h"

namespace {

struct Menu {
    test::HostBackend backend;
    test::HostSystem system;
    rt::Application app{backend, system};
    Form1& form;

    Menu() : form((app.start<Form1>(), app.form<Form1>())) {}

    void moveTo(rt::PixelPoint at) {
        backend.moveMouse(form.hWnd(), at);
        test::pump(app, backend);
    }
    // The list number of the picture button n shows.
    int pictureOf(int button) {
        rt::PictureArea* areas[] = {&form.imgA, &form.imgB, &form.imgC, &form.imgD, &form.imgE};
        for (int n = 1; n <= 10; ++n) {
            if (areas[button - 1]->Picture() == form.ImageList1.ListImages(n).Picture) return n;
        }
        return 0;
    }
    std::vector<int> pictures() {
        std::vector<int> shown;
        for (int button = 1; button <= 5; ++button) shown.push_back(pictureOf(button));
        return shown;
    }
};

const std::vector<int> allNormal{1, 3, 5, 7, 9};

struct Hit {
    rt::PixelPoint at;
    const char* area;  // "" for none
};

TEST(MenuLayout, PointerReachesTheTopMostAreaUnderIt) {
    Menu menu;
    const Hit hits[] = {
        // Every bar's corners, and the pixel just outside each edge.
        {{293, 346}, "imgA"},
        {{504, 378}, "imgA"},
        {{505, 360}, "imgBack"},
        {{292, 360}, "imgBack"},
        {{293, 384}, "imgB"},
        {{504, 416}, "imgB"},
        {{292, 400}, "imgBack"},
        {{293, 424}, "imgC"},
        {{504, 456}, "imgC"},
        {{293, 463}, "imgD"},
        {{504, 495}, "imgD"},
        {{400, 496}, "imgBack"},
        // The gaps between the bars belong to the hot area around them.
        {{300, 379}, "imgBack"},
        {{300, 383}, "imgBack"},
        {{300, 417}, "imgBack"},
        {{300, 423}, "imgBack"},
        {{300, 457}, "imgBack"},
        {{300, 462}, "imgBack"},
        // The hot area's own edges.
        {{240, 320}, "imgBack"},
        {{560, 528}, "imgBack"},
        {{239, 400}, ""},
        {{561, 400}, ""},
        {{400, 529}, ""},
        // The close button and the margin around it, including the strip left of its label.
        {{704, 5}, "imgE"},
        {{793, 26}, "imgE"},
        {{703, 10}, "imgBack02"},
        {{672, 10}, "imgBack02"},
        {{671, 10}, ""},
        {{750, 4}, "imgBack02"},
        {{750, 27}, "imgBack02"},
        {{794, 10}, "imgBack02"},
        {{796, 48}, "imgBack02"},
        {{750, 49}, ""},
        // The bare background.
        {{100, 500}, ""},
        {{0, 0}, ""},
        {{796, 597}, ""},
    };
    for (const Hit& hit : hits) {
        rt::Control* control = menu.form.controlAt(hit.at);
        EXPECT_EQ(control ? control->name() : std::string(), hit.area) << "at " << hit.at.x << "," << hit.at.y;
    }
}

TEST(MenuLayout, AreasKeepTheirTwipsAndLandOnWholePixels) {
    Menu menu;
    EXPECT_DOUBLE_EQ(menu.form.imgB.rect().left, 4395);
    EXPECT_EQ(menu.form.imgB.pixelRect(), (rt::PixelRect{293, 384, 212, 33}));
    EXPECT_EQ(menu.form.imgD.pixelRect(), (rt::PixelRect{293, 463, 212, 33}));
    EXPECT_EQ(menu.form.imgE.pixelRect(), (rt::PixelRect{704, 5, 90, 22}));
    EXPECT_EQ(menu.form.imgBack02.pixelRect(), (rt::PixelRect{672, 0, 129, 49}));
}

TEST(MenuLayout, PictureListHandsOutEachPictureWholeAtItsOwnSize) {
    Menu menu;
    const rt::ImageList& list = menu.form.ImageList1;
    ASSERT_EQ(list.count(), 10);
    EXPECT_EQ(list.imageSize(), (rt::PixelSize{212, 33}));
    EXPECT_EQ(list.maskColour(), 0xC0C0C0u);
    for (int n = 1; n <= 10; ++n) {
        const rt::Picture& picture = list.ListImages(n).Picture;
        EXPECT_EQ(picture->width, n <= 8 ? 212 : 90) << n;
        EXPECT_EQ(picture->height, n <= 8 ? 33 : 22) << n;
        EXPECT_EQ(picture, list.ListImages(n).Picture) << "the same picture every time it is asked for";
    }
    EXPECT_THROW(list.ListImages(0), rt::RuntimeError);
    EXPECT_THROW(list.ListImages(11), rt::RuntimeError);
}

// The menu is made while the intro opens; reading its pictures then would hold back the intro's first picture.
TEST(MenuLayout, PicturesAreDecodedWhenTheMenuFirstShowsNotWhenItIsMade) {
    test::HostBackend backend;
    test::HostSystem system;
    rt::Application app{backend, system};
    Form1& form = app.form<Form1>();
    EXPECT_EQ(form.ImageList1.count(), 0);
    EXPECT_EQ(form.imgA.Picture(), nullptr);
    form.setVisible(true);
    EXPECT_EQ(form.ImageList1.count(), 10);
    EXPECT_EQ(form.imgA.Picture(), form.ImageList1.ListImages(1).Picture);
    form.setVisible(false);
    form.setVisible(true);
    EXPECT_EQ(form.ImageList1.count(), 10) << "decoded once, whatever the number of times it shows";
}

TEST(MenuLayout, ShownMenuIsTheBackgroundWithTheFiveNormalPictures) {
    Menu menu;
    EXPECT_EQ(menu.pictures(), allNormal);
    // Build the expected window independently of the form's own drawing.
    const rt::Picture background = rt::sdl::decodePicture(art::background());
    rt::Image expected(797, 598);
    for (int y = 0; y < 598; ++y)
        for (int x = 0; x < 797; ++x) expected.row(y)[x] = background->at(x, y);
    const std::pair<int, rt::PixelPoint> buttons[] = {
        {1, {293, 346}}, {3, {293, 384}}, {5, {293, 424}}, {7, {293, 463}}, {9, {704, 5}}};
    for (const auto& [number, at] : buttons) {
        const rt::Picture picture = rt::sdl::decodePicture(art::buttonPicture(number));
        for (int y = 0; y < picture->height; ++y)
            for (int x = 0; x < picture->width; ++x) expected.row(at.y + y)[at.x + x] = picture->at(x, y);
    }
    const rt::Image& screen = menu.backend.window(menu.form.hWnd()).screen;
    EXPECT_TRUE(screen.pixels == expected.pixels);
}

struct Path {
    const char* name;
    std::vector<rt::PixelPoint> points;
    std::vector<int> pictures;
};

void PrintTo(const Path& path, std::ostream* out) { *out << path.name; }

constexpr rt::PixelPoint onA{400, 360}, onB{400, 400}, onC{400, 440}, onD{400, 480}, onE{750, 15}, gapAB{400, 381},
    leftOfClose{680, 10}, bare{100, 500}, backBelow{400, 520};

class HighlightTest : public ::testing::TestWithParam<Path> {};

TEST_P(HighlightTest, ButtonsShowWhatThePathLeftThem) {
    Menu menu;
    for (rt::PixelPoint at : GetParam().points) menu.moveTo(at);
    EXPECT_EQ(menu.pictures(), GetParam().pictures);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, HighlightTest,
    ::testing::Values(Path{"eachButton_A", {onA}, {2, 3, 5, 7, 9}}, Path{"eachButton_B", {onB}, {1, 4, 5, 7, 9}},
                      Path{"eachButton_C", {onC}, {1, 3, 6, 7, 9}}, Path{"eachButton_D", {onD}, {1, 3, 5, 8, 9}},
                      Path{"eachButton_E", {onE}, {1, 3, 5, 7, 10}}, Path{"intoTheGap", {onA, gapAB}, allNormal},
                      Path{"acrossTheGap", {onA, gapAB, onB}, {1, 4, 5, 7, 9}},
                      // Jumping straight from one button to another still leaves only one lit.
                      Path{"jumpBetweenButtons", {onA, onD}, {1, 3, 5, 8, 9}},
                      Path{"jumpToClose", {onC, onE}, {1, 3, 5, 7, 10}},
                      // Off a button straight onto the bare background: no hot area hears of it.
                      Path{"offOntoBareBackground", {onB, bare}, {1, 4, 5, 7, 9}},
                      Path{"closeThenItsMargin", {onE, leftOfClose}, allNormal},
                      Path{"downToTheHotArea", {onD, backBelow}, allNormal}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Highlight, MovementThatChangesNothingDrawsNothing) {
    Menu menu;
    const auto presents = [&] { return menu.backend.window(menu.form.hWnd()).presents; };
    menu.moveTo(bare);
    menu.moveTo(backBelow);
    EXPECT_EQ(presents(), 1) << "only the first showing of the menu";

    menu.moveTo(onA);
    EXPECT_EQ(presents(), 2);
    EXPECT_EQ(menu.backend.window(menu.form.hWnd()).lastDirty, (std::vector<rt::PixelRect>{{293, 346, 212, 33}}));
    menu.moveTo({401, 361});  // resting on the lit button
    EXPECT_EQ(presents(), 2);

    menu.moveTo(onB);  // one goes dark, one lights up: just those two are drawn
    EXPECT_EQ(presents(), 3);
    EXPECT_EQ(menu.backend.window(menu.form.hWnd()).lastDirty.size(), 2u);
}

TEST(Highlight, LitButtonShowsItsHighlightedPicturePixelForPixel) {
    Menu menu;
    menu.moveTo(onC);
    const rt::Picture lit = rt::sdl::decodePicture(art::buttonPicture(6));
    const rt::Image& screen = menu.backend.window(menu.form.hWnd()).screen;
    for (int y = 0; y < lit->height; ++y)
        for (int x = 0; x < lit->width; ++x) ASSERT_EQ(screen.at(293 + x, 424 + y), lit->at(x, y)) << x << "," << y;
}

}  // namespace

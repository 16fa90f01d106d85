// The menu as it first appears: the background with the five buttons in their normal pictures,
// pixel for pixel.
#include "clips.h"
#include "e2e_test.h"

namespace e2e {
namespace {

struct MenuCase {
    const char* name;
    bool withClip;
};

// Names the case in gtest's messages instead of dumping its bytes.
void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

class MenuPictureTest : public E2eTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuPictureTest, ShowsTheBackgroundAndTheFiveButtons) {
    if (GetParam().withClip) disc.putClip(clip({1, 640, 360}));
    disc.putCommandIni("explorer\r\n");
    startProgram();
    const std::optional<WindowId> menu = waitForViewable(menuTitle);
    ASSERT_TRUE(menu) << "the menu never appeared";

    const Image want = Artwork::get().menu();
    std::optional<Image> shot;
    Difference difference;
    const bool matched = waitUntil([&] {
        shot = display->capture(*menu);
        if (!shot) return false;
        difference = compare(*shot, want);
        return difference.count == 0;
    });
    if (!matched && shot) {
        const std::string name = std::string("menu-") + GetParam().name;
        ADD_FAILURE() << describe(difference) << "\nsaved " << saveForInspection(*shot, name + "-got") << " and "
                      << saveForInspection(want, name + "-want");
    }
    EXPECT_TRUE(shot) << "no picture of the menu window";
}

INSTANTIATE_TEST_SUITE_P(Starts, MenuPictureTest,
                         ::testing::Values(MenuCase{"WithoutClip", false}, MenuCase{"AfterClip", true}),
                         [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// The pictures the expected menu is built from must fit the places the buttons take.
TEST(MenuArtwork, PicturesFitTheirPlaces) {
    const Artwork& art = Artwork::get();
    EXPECT_GE(art.background().width, layout::windowWidth);
    EXPECT_GE(art.background().height, layout::windowHeight);
    for (const layout::Button& button : layout::buttons) {
        for (int number : {button.normalPicture, button.highlightedPicture}) {
            SCOPED_TRACE(std::string(button.name) + " picture " + std::to_string(number));
            EXPECT_EQ(art.picture(number).width, button.rect.width);
            EXPECT_EQ(art.picture(number).height, button.rect.height);
        }
        EXPECT_GT(compare(art.picture(button.normalPicture), art.picture(button.highlightedPicture)).count, 0)
            << button.name << ": the highlighted picture cannot be told from the normal one";
    }
}

}  // namespace
}  // namespace e2e

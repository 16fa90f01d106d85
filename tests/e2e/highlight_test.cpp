// Which button picture shows as the pointer travels over the menu.
#include <thread>

#include "e2e_test.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr int none = -1;

// One stop of the reader's pointer, in menu-window pixels, and the button that must then show its
// highlighted picture (none: every button normal; unchecked: the stop is only on the way).
struct Move {
    Point at;
    int steps = 6;
    std::optional<int> highlighted;
};
Move via(Point at) { return {at, 6, std::nullopt}; }
Move to(Point at, int highlighted) { return {at, 6, highlighted}; }
// A quick flick: the window system reports one motion from where the pointer was to `at`.
Move flick(Point at, int highlighted) { return {at, 1, highlighted}; }

constexpr Point bareLeft{100, 300};  // background, away from every hot area
constexpr Point onA{399, 362}, onB{399, 400}, onC{399, 440}, onD{399, 479}, onE{749, 16};

struct HighlightCase {
    const char* name;
    std::vector<Move> path;
};

std::string stateOf(const Image& menu, const layout::Button& button) {
    const Artwork& art = Artwork::get();
    const Image shown = menu.crop(button.rect);
    if (compare(shown, art.picture(button.normalPicture)).count == 0) return "normal";
    if (compare(shown, art.picture(button.highlightedPicture)).count == 0) return "highlighted";
    return "neither picture (" + describe(compare(shown, art.picture(button.normalPicture))) + " from normal)";
}

std::string statesOf(const Image& menu) {
    std::string text;
    for (const layout::Button& button : layout::buttons)
        text += std::string(button.name) + " " + stateOf(menu, button) + "; ";
    return text;
}

std::string wantedStates(int highlighted) {
    std::string text;
    for (std::size_t i = 0; i < layout::buttons.size(); ++i) {
        text += std::string(layout::buttons[i].name) +
                (static_cast<int>(i) == highlighted ? " highlighted; " : " normal; ");
    }
    return text;
}

// Names the case in gtest's messages instead of dumping its bytes.
void PrintTo(const HighlightCase& c, std::ostream* out) { *out << c.name; }

class HighlightTest : public E2eTest, public ::testing::WithParamInterface<HighlightCase> {
protected:
    std::string shownStates(WindowId menu) {
        const std::optional<Image> shot = display->capture(menu);
        return shot ? statesOf(*shot) : "no picture of the menu";
    }

    // The states must come, and then stay: a later motion handled late must not change them.
    ::testing::AssertionResult showsSteadily(WindowId menu, int highlighted) {
        const std::string want = wantedStates(highlighted);
        std::string got;
        const auto matches = [&] { return (got = shownStates(menu)) == want; };
        if (!waitUntil(matches, 5s)) return ::testing::AssertionFailure() << "shows " << got << "\n   want " << want;
        std::this_thread::sleep_for(300ms);
        if (!matches()) return ::testing::AssertionFailure() << "then changed to " << got << "\n   want " << want;
        return ::testing::AssertionSuccess();
    }
};

TEST_P(HighlightTest, ShowsTheRightPictures) {
    disc.putCommandIni("explorer\r\n");
    const std::optional<WindowId> menu = startAtMenu();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(showsSteadily(*menu, none)) << "before the pointer comes in";

    for (const Move& move : GetParam().path) {
        hand->moveAlong({{onScreen(*menu, move.at), move.steps}});
        if (move.highlighted) {
            ASSERT_TRUE(showsSteadily(*menu, *move.highlighted)) << "with the pointer at " << toString(move.at);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, HighlightTest,
    ::testing::Values(HighlightCase{"OntoEachBarInTurn",
                                    {via(bareLeft), to(onA, 0), via(bareLeft), to(onB, 1), via(bareLeft), to(onC, 2),
                                     via(bareLeft), to(onD, 3)}},
                      HighlightCase{"OntoTheCloseButton", {via(bareLeft), to(onE, 4)}},
                      HighlightCase{"FromOneBarToTheNext", {via(bareLeft), to(onA, 0), to(onB, 1), to(onA, 0)}},
                      HighlightCase{"IntoTheGapBetweenBars", {via(bareLeft), to(onA, 0), to({300, 381}, none)}},
                      HighlightCase{"OntoTheHotAreaBelowTheBars", {via(bareLeft), to(onD, 3), to({399, 520}, none)}},
                      HighlightCase{"FlickOntoBareBackground", {via(bareLeft), to(onA, 0), flick({100, 500}, 0)}},
                      HighlightCase{"FlickOutOfTheWindow", {via(bareLeft), to(onC, 2), flick({-60, 440}, 2)}},
                      HighlightCase{"CloseButtonThenItsHotArea", {via(bareLeft), to(onE, 4), to({680, 10}, none)}},
                      HighlightCase{"CloseButtonThenFlickOutAbove", {via(bareLeft), to(onE, 4), flick({749, -30}, 4)}},
                      HighlightCase{"FromABarToTheCloseButton", {via(bareLeft), to(onB, 1), to(onE, 4)}}),
    [](const ::testing::TestParamInfo<HighlightCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e

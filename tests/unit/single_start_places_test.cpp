// How a start looks at its disc's places and takes one, whatever the system's kind of place.
#include "runtime/services/single_start_places.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <vector>

namespace {

using rt::PlaceClaim;
using rt::PlaceFinding;
using rt::SingleStartOutcome;

using Findings = std::vector<PlaceFinding>;

constexpr PlaceFinding answers = PlaceFinding::broughtToFront;
constexpr PlaceFinding silent = PlaceFinding::silent;
constexpr PlaceFinding gone = PlaceFinding::gone;
constexpr PlaceFinding nobody = PlaceFinding::free;
constexpr PlaceFinding foreign = PlaceFinding::foreign;

struct PlacesCase {
    const char* name;
    // What each place shows at each look in turn; the last, for every look after it.
    std::vector<Findings> places;
    // What each claim comes to in turn; the last, for every claim after it.
    std::vector<PlaceClaim> claims;
    SingleStartOutcome outcome;
    std::vector<int> claimed;  // the places claimed, in order
    std::vector<int> looks;    // how often each place was looked at
    friend void PrintTo(const PlacesCase& c, std::ostream* out) { *out << c.name; }
};

constexpr int attempts = 3;

const PlacesCase placesCases[] = {
    {"FirstStartTakesTheFirstPlace",
     {{nobody}, {nobody}, {nobody}},
     {PlaceClaim::held},
     SingleStartOutcome::guards,
     {0},
     {1, 1, 1}},
    // The running start may be in any place once the start in the first has ended.
    {"RunningStartInALaterPlaceIsFound",
     {{nobody}, {answers}, {nobody}},
     {PlaceClaim::held},
     SingleStartOutcome::handedOver,
     {},
     {1, 1, 0}},
    {"BesideASilentStartTheNextPlaceIsTaken",
     {{silent}, {nobody}, {nobody}},
     {PlaceClaim::held},
     SingleStartOutcome::guards,
     {1},
     {1, 1, 1}},
    {"BesideSilentStartsInEveryPlaceItRunsUnguarded",
     {{silent}, {silent}, {silent}},
     {PlaceClaim::held},
     SingleStartOutcome::unguarded,
     {},
     {1, 1, 1}},
    // The program runs unguarded rather than unstarted.
    {"AnotherUsersPlaceLetsItRunUnguarded",
     {{nobody}, {foreign}, {nobody}},
     {PlaceClaim::held},
     SingleStartOutcome::unguarded,
     {},
     {1, 1, 0}},
    {"APlaceThatCannotBeHadLetsItRunUnguarded",
     {{nobody}, {nobody}, {nobody}},
     {PlaceClaim::failed},
     SingleStartOutcome::unguarded,
     {0},
     {1, 1, 1}},
    // Another start took the place first: every place is looked at again, and the winner found.
    {"TheStartThatWonThePlaceIsFound",
     {{nobody, answers}, {nobody}, {nobody}},
     {PlaceClaim::taken},
     SingleStartOutcome::handedOver,
     {0},
     {2, 1, 1}},
    {"AfterLosingThePlaceItTakesItWhenFreeAgain",
     {{nobody}, {nobody}, {nobody}},
     {PlaceClaim::taken, PlaceClaim::held},
     SingleStartOutcome::guards,
     {0, 0},
     {2, 2, 2}},
    // A silent start is asked once: it will not have woken by the next look.
    {"ASilentStartIsAskedOnce",
     {{silent}, {nobody}, {nobody}},
     {PlaceClaim::taken, PlaceClaim::held},
     SingleStartOutcome::guards,
     {1, 1},
     {1, 2, 2}},
    // Something still holds the place of a start that has gone; it will as long as this one looks.
    {"APlaceHeldAfterItsStartHasGoneIsPassedOnceItCannotBeTaken",
     {{gone}, {nobody}, {nobody}},
     {PlaceClaim::taken, PlaceClaim::held},
     SingleStartOutcome::guards,
     {0, 1},
     {1, 2, 2}},
    {"APlaceWhoseStartHasGoneIsTaken",
     {{gone}, {nobody}, {nobody}},
     {PlaceClaim::held},
     SingleStartOutcome::guards,
     {0},
     {1, 1, 1}},
    {"LosingEveryRaceItRunsUnguarded",
     {{nobody}, {nobody}, {nobody}},
     {PlaceClaim::taken},
     SingleStartOutcome::unguarded,
     {0, 0, 0},
     {attempts, attempts, attempts}},
};

class SingleStartPlaces : public testing::TestWithParam<PlacesCase> {};

TEST_P(SingleStartPlaces, AreLookedAtAndTakenByOneRule) {
    const PlacesCase& c = GetParam();
    ASSERT_EQ(c.places.size(), static_cast<std::size_t>(rt::singleStartPlaces));
    std::vector<int> looks(c.places.size());
    std::vector<int> claimed;
    const auto lookAt = [&](int place) {
        const Findings& findings = c.places.at(static_cast<std::size_t>(place));
        const std::size_t look = static_cast<std::size_t>(looks[static_cast<std::size_t>(place)]++);
        return findings[std::min(look, findings.size() - 1)];
    };
    const auto claim = [&](int place) {
        claimed.push_back(place);
        return c.claims[std::min(claimed.size(), c.claims.size()) - 1];
    };

    const SingleStartOutcome outcome = rt::takeSingleStartPlace(attempts, lookAt, claim);

    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(claimed, c.claimed);
    EXPECT_EQ(looks, c.looks);
}

INSTANTIATE_TEST_SUITE_P(Cases, SingleStartPlaces, testing::ValuesIn(placesCases),
                         [](const testing::TestParamInfo<PlacesCase>& info) { return std::string(info.param.name); });

}  // namespace

#include <gtest/gtest.h>

#include "runtime/playback/display_size.h"
#include "runtime/playback/media_clock.h"

namespace {

using rt::PixelSize;
using rt::playback::displaySize;
using rt::playback::halvingsThatKeepTheShownSize;
using rt::playback::MediaClock;

struct SizeCase {
    PixelSize coded;
    int sampleAspectNum, sampleAspectDen;
    PixelSize area;
    PixelSize shown;
    double scale = 1.0;  // the desktop's
};

class MediaDisplaySize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MediaDisplaySize, KeepsTheShapeAndGrowsOnlyWithTheDesktopsScale) {
    const SizeCase& c = GetParam();
    EXPECT_EQ(displaySize(c.coded, c.sampleAspectNum, c.sampleAspectDen, {c.area, c.scale}), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MediaDisplaySize,
    ::testing::Values(SizeCase{{640, 480}, 1, 1, {797, 598}, {640, 480}},    // fits: unchanged
                      SizeCase{{797, 598}, 1, 1, {797, 598}, {797, 598}},    // exactly fits
                      SizeCase{{1600, 1200}, 1, 1, {800, 600}, {800, 600}},  // halved
                      SizeCase{{1920, 1080}, 1, 1, {797, 598}, {797, 448}},  // width-bound
                      SizeCase{{100, 400}, 1, 1, {797, 200}, {50, 200}},     // height-bound
                      SizeCase{{720, 576}, 16, 15, {797, 598}, {768, 576}},  // wide pixels widen
                      SizeCase{{720, 576}, 64, 45, {797, 598}, {797, 448}},  // widened, then fitted
                      SizeCase{{720, 480}, 0, 1, {797, 598}, {720, 480}},    // unknown ratio: square pixels
                      SizeCase{{320, 240}, 1, 1, {0, 0}, {320, 240}},        // no area: no limit
                      SizeCase{{4000, 1}, 1, 1, {797, 598}, {797, 1}},       // a sliver keeps a pixel
                      SizeCase{{0, 0}, 1, 1, {797, 598}, {0, 0}},            // nothing to show
                      // On a scaled desktop the video's own pixels are that many device pixels, while they fit.
                      SizeCase{{640, 360}, 1, 1, {1586, 1164}, {1280, 720}, 2.0},
                      SizeCase{{640, 360}, 1, 1, {1190, 873}, {960, 540}, 1.5},
                      SizeCase{{720, 576}, 16, 15, {1586, 1164}, {1536, 1152}, 2.0},
                      SizeCase{{1280, 720}, 1, 1, {1586, 1164}, {1586, 892}, 2.0},  // too large even so: fitted
                      SizeCase{{640, 360}, 1, 1, {797, 598}, {640, 360}, 0.0}));    // no scale known: its own size

struct HalvingCase {
    PixelSize coded;
    int sampleAspectNum;
    PixelSize area;
    int maxHalvings;
    int halvings;
};

class MediaReducedDecoding : public ::testing::TestWithParam<HalvingCase> {};

TEST_P(MediaReducedDecoding, HalvesOnlyWhileThePictureIsShownAtTheSameSize) {
    const HalvingCase& c = GetParam();
    EXPECT_EQ(halvingsThatKeepTheShownSize(c.coded, c.sampleAspectNum, 1, c.area, c.maxHalvings), c.halvings);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MediaReducedDecoding,
    ::testing::Values(HalvingCase{{1920, 1080}, 1, {793, 582}, 3, 1},  // 960 x 540 still covers 793 x 446
                      HalvingCase{{1280, 720}, 1, {793, 582}, 3, 0},   // 640 x 360 would show smaller
                      HalvingCase{{1586, 1164}, 1, {793, 582}, 3, 1},  // exactly twice the area
                      HalvingCase{{3840, 2160}, 1, {793, 582}, 3, 2},  // a quarter: 960 x 540
                      HalvingCase{{3840, 2160}, 1, {793, 582}, 1, 1},  // the decoder's own limit
                      HalvingCase{{1920, 1080}, 1, {793, 582}, 0, 0},  // a decoder that cannot
                      HalvingCase{{640, 360}, 1, {793, 582}, 3, 0},    // shown at its own size
                      HalvingCase{{1920, 1080}, 1, {0, 0}, 3, 0},      // no area: shown whole
                      HalvingCase{{400, 1164}, 1, {793, 582}, 3, 1},   // tall: 200 x 582 is what is shown
                      HalvingCase{{720, 1080}, 2, {793, 582}, 3, 0},   // wide pixels: 360 x 540 shows narrower
                      HalvingCase{{0, 0}, 1, {793, 582}, 3, 0}));      // nothing to decode

TEST(MediaClock, RunsWithTheWallClockAndHoldsWhilePaused) {
    MediaClock clock;
    clock.start(2.0, 100.0);
    EXPECT_DOUBLE_EQ(clock.at(100.5), 2.5);
    clock.pause(101.0);
    EXPECT_DOUBLE_EQ(clock.at(150.0), 3.0);
    clock.resume(150.0);
    EXPECT_DOUBLE_EQ(clock.at(150.25), 3.25);
    EXPECT_DOUBLE_EQ(clock.wallFor(4.0), 151.0);
}

struct SteeringCase {
    const char* name;
    double sound;     // the sound's position when the wall clock says 1.0
    double expected;  // the clock's position then
};

class MediaClockSteering : public ::testing::TestWithParam<SteeringCase> {};

TEST_P(MediaClockSteering, FollowsTheSoundOnlyWhenItPartsByMoreThanTheTolerance) {
    MediaClock clock;
    clock.start(0.0, 0.0);
    EXPECT_DOUBLE_EQ(clock.at(1.0, GetParam().sound), GetParam().expected);
    // Once moved it runs on from the new position.
    EXPECT_DOUBLE_EQ(clock.at(1.5), GetParam().expected + 0.5);
}

INSTANTIATE_TEST_SUITE_P(Cases, MediaClockSteering,
                         ::testing::Values(SteeringCase{"WithinToleranceBehind", 0.97, 1.0},
                                           SteeringCase{"WithinToleranceAhead", 1.03, 1.0},
                                           SteeringCase{"SoundBehind", 0.8, 0.8}, SteeringCase{"SoundAhead", 1.2, 1.2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

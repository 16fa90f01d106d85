// What a platform's reader must do for the player, as one table of cases run over each reader through the
// playback::Reader interface: the FFmpeg reader in the Linux unit tests, the Media Foundation one under Wine. The clips
// are the same files for both (clips.cmake); where the readers legitimately differ, the case says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/reader_conformance/reader_subject.h"
#include "tests/unit/player_fixtures.h"

namespace {

using reader_conformance::ReaderKind;
using rt::playback::Reader;
using Next = Reader::Next;
namespace fs = std::filesystem;

const rt::playback::StopQuery neverStop = [] { return false; };
// A reader may answer `later` while the other stream's packets are read; no clip here needs more than this in a row.
constexpr int patience = 1000;

const reader_conformance::ReaderSubject& subject() {
    static const reader_conformance::ReaderSubject chosen = reader_conformance::readerSubject();
    return chosen;
}

std::unique_ptr<Reader> open(const std::string& name, rt::PixelSize area = {797, 598},
                             const rt::playback::StopQuery& stopAsked = neverStop) {
    return subject().open(subject().clip(name), rt::playback::ShowingArea(area), stopAsked);
}

// The colours clips.cmake paints, in order.
const std::vector<std::uint32_t> palette = {0xC83C28, 0x28A0DC, 0x202020, 0xE0E0E0, 0x30C040,
                                            0xD0C030, 0x8040B0, 0x808080, 0x20E0C0, 0xF07010};

struct Picture {
    double time;
    double duration;
    std::shared_ptr<const rt::Image> image;
};

struct Sound {
    std::vector<std::int16_t> samples;
    double firstTime = NAN;
};

// Everything the reader gives, read as the player reads: a picture, then sound, in turn, until both are finished.
struct Everything {
    std::vector<Picture> pictures;
    Sound sound;
    bool stuck = false;
};

Everything readAll(Reader& reader) {
    Everything read;
    bool picturesDone = !reader.facts().hasPictures, soundDone = !reader.facts().hasSound;
    int idle = 0;
    while ((!picturesDone || !soundDone) && idle < patience) {
        bool moved = false;
        if (!picturesDone) {
            double time = NAN, duration = 0;
            const Next next = reader.nextPicture(time, duration);
            if (next == Next::frame) read.pictures.push_back({time, duration, reader.heldPicture()});
            picturesDone = next == Next::finished;
            moved = next != Next::later;
        }
        if (!soundDone) {
            std::vector<std::int16_t> samples;
            double time = NAN;
            const Next next = reader.nextSound(samples, time);
            if (next == Next::frame) {
                if (read.sound.samples.empty()) read.sound.firstTime = time;
                read.sound.samples.insert(read.sound.samples.end(), samples.begin(), samples.end());
            }
            soundDone = next == Next::finished;
            moved = moved || next != Next::later;
        }
        idle = moved ? 0 : idle + 1;
    }
    read.stuck = idle >= patience;
    return read;
}

// ---------------------------------------------------------------------------------------------------------------
// Playable clips

struct ClipCase {
    const char* name;
    const char* file;
    rt::PixelSize area;
    rt::PixelSize shown;
    std::vector<std::uint32_t> colours;  // one picture each, ten a second
    int soundRate;                       // 0: no sound
    int soundChannels;
    double seconds;
};

void PrintTo(const ClipCase& c, std::ostream* out) { *out << c.name; }

class ReaderConformance : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ReaderConformance, StatesTheFactsOfTheFile) {
    const ClipCase& c = GetParam();
    const std::unique_ptr<Reader> reader = open(c.file, c.area);
    ASSERT_TRUE(reader);
    const Reader::Facts facts = reader->facts();
    EXPECT_EQ(facts.hasPictures, !c.colours.empty());
    EXPECT_EQ(facts.hasSound, c.soundRate > 0);
    if (c.soundRate > 0) {
        EXPECT_EQ(facts.soundRate, c.soundRate);
        EXPECT_EQ(facts.soundChannels, c.soundChannels);
    }
    // FFmpeg reads the container's start; Media Foundation's source reader gives none, and its first frame's time
    // says where playing begins.
    if (subject().kind == ReaderKind::ffmpeg)
        EXPECT_NEAR(facts.startTime, 0, 1e-6);
    else
        EXPECT_FALSE(std::isfinite(facts.startTime));
    if (!c.colours.empty()) {
        ASSERT_TRUE(std::isfinite(facts.picturesEnd));
        EXPECT_NEAR(facts.picturesEnd, c.seconds, 0.05);
    }
}

TEST_P(ReaderConformance, GivesEveryPictureInOrderWithItsTimeAtItsDisplaySizeAndColour) {
    const ClipCase& c = GetParam();
    const std::unique_ptr<Reader> reader = open(c.file, c.area);
    ASSERT_TRUE(reader);
    const Everything read = readAll(*reader);
    ASSERT_FALSE(read.stuck);
    ASSERT_EQ(read.pictures.size(), c.colours.size());
    for (std::size_t i = 0; i < read.pictures.size(); ++i) {
        SCOPED_TRACE("picture " + std::to_string(i));
        const Picture& picture = read.pictures[i];
        EXPECT_NEAR(picture.time - read.pictures[0].time, 0.1 * static_cast<double>(i), 1e-3);
        EXPECT_NEAR(picture.duration, 0.1, 1e-3);
        ASSERT_TRUE(picture.image);
        EXPECT_EQ(picture.image->width, c.shown.width);
        EXPECT_EQ(picture.image->height, c.shown.height);
        EXPECT_EQ(picture.image->pixels.size(), std::size_t(c.shown.width) * c.shown.height);
        EXPECT_TRUE(player_test::isSolid(*picture.image, c.colours[i]));
    }
}

TEST_P(ReaderConformance, GivesTheSoundInTheDeliveredFormat) {
    const ClipCase& c = GetParam();
    if (c.soundRate == 0) GTEST_SKIP() << "no sound";
    const std::unique_ptr<Reader> reader = open(c.file, c.area);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->deliverSoundAs(c.soundRate, c.soundChannels));
    const Everything read = readAll(*reader);
    ASSERT_FALSE(read.stuck);
    EXPECT_NEAR(read.sound.firstTime, read.pictures.empty() ? 0 : read.pictures[0].time, 1e-3);
    EXPECT_NEAR(static_cast<double>(read.sound.samples.size()), c.seconds * c.soundRate * c.soundChannels,
                0.01 * c.soundRate * c.soundChannels);
    // ffmpeg's tone peaks at an eighth of full scale, halved by clips.cmake.
    EXPECT_NEAR(*std::max_element(read.sound.samples.begin(), read.sound.samples.end()), 2048, 50);
}

// FFmpeg resamples to whatever the device asks; Media Foundation's source reader gives only the file's own format,
// and the file then plays without that device.
TEST_P(ReaderConformance, DeliversSoundInAnotherFormatOnlyWhereItResamples) {
    const ClipCase& c = GetParam();
    if (c.soundRate == 0) GTEST_SKIP() << "no sound";
    const std::unique_ptr<Reader> reader = open(c.file, c.area);
    ASSERT_TRUE(reader);
    const bool resamples = subject().kind == ReaderKind::ffmpeg;
    ASSERT_EQ(reader->deliverSoundAs(48000, 2), resamples);
    if (!resamples) return;
    const Everything read = readAll(*reader);
    EXPECT_NEAR(static_cast<double>(read.sound.samples.size()), c.seconds * 48000 * 2, 0.01 * 48000 * 2);
}

TEST_P(ReaderConformance, RewindsToTheFirstPictureAndSound) {
    const ClipCase& c = GetParam();
    const std::unique_ptr<Reader> reader = open(c.file, c.area);
    ASSERT_TRUE(reader);
    const Everything first = readAll(*reader);
    ASSERT_TRUE(reader->rewind());
    const Everything again = readAll(*reader);
    ASSERT_FALSE(again.stuck);
    ASSERT_EQ(again.pictures.size(), first.pictures.size());
    for (std::size_t i = 0; i < again.pictures.size(); ++i) {
        EXPECT_NEAR(again.pictures[i].time, first.pictures[i].time, 1e-3) << i;
        EXPECT_TRUE(player_test::isSolid(*again.pictures[i].image, c.colours[i])) << i;
    }
    EXPECT_EQ(again.sound.samples, first.sound.samples);
}

INSTANTIATE_TEST_SUITE_P(
    Clips, ReaderConformance,
    ::testing::Values(
        ClipCase{"Fits", "colours_640x360.avi", {797, 598}, {640, 360}, palette, 22050, 1, 1.0},
        ClipCase{"OddWidth",
                 "odd_426x240.avi",
                 {797, 598},
                 {426, 240},
                 {palette.begin(), palette.begin() + 4},
                 22050,
                 1,
                 0.4},
        ClipCase{
            "ScaledDownWithoutSound", "large_1280x720.avi", {797, 598}, {797, 448}, {0x30C040, 0x8040B0}, 0, 0, 0.2},
        ClipCase{"ScaledIntoASmallArea",
                 "odd_426x240.avi",
                 {200, 200},
                 {200, 113},
                 {palette.begin(), palette.begin() + 4},
                 22050,
                 1,
                 0.4},
        ClipCase{"SoundAloneInStereo", "tone_only.avi", {797, 598}, {}, {}, 16000, 2, 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture every seven seconds: the last one's length is its own, or runs to where the file says its pictures end.
TEST(ReaderConformanceSlideshow, TheLastPictureLastsToTheClipsEnd) {
    const std::unique_ptr<Reader> reader = open("slides_7s.avi");
    ASSERT_TRUE(reader);
    const Reader::Facts facts = reader->facts();
    const Everything read = readAll(*reader);
    ASSERT_EQ(read.pictures.size(), 3u);
    for (std::size_t i = 0; i < read.pictures.size(); ++i)
        EXPECT_NEAR(read.pictures[i].time - read.pictures[0].time, 7.0 * static_cast<double>(i), 1e-3) << i;
    const Picture& last = read.pictures.back();
    const double length = last.duration > 0 ? last.duration : facts.picturesEnd - last.time;
    EXPECT_NEAR(length, 7, 1e-3);
}

// ---------------------------------------------------------------------------------------------------------------
// Files that cannot be played

enum class Damage { missing, empty, randomBytes, unknownCodec };

struct DamageCase {
    const char* name;
    Damage damage;
};

class ReaderConformanceRefuses : public ::testing::TestWithParam<DamageCase> {};

TEST_P(ReaderConformanceRefuses, ADamagedFile) {
    const fs::path whole(subject().clip("large_1280x720.avi"));
    const fs::path path = whole.parent_path() / (std::string("damaged_") + GetParam().name + ".avi");
    std::string bytes;
    switch (GetParam().damage) {
        case Damage::missing:
        case Damage::empty:
            break;
        case Damage::randomBytes: {
            std::mt19937 random(7);
            for (int i = 0; i < 20000; ++i) bytes.push_back(static_cast<char>(random()));
            break;
        }
        case Damage::unknownCodec: {
            // Pictures alone, whose codec tag names no codec: the container reads, nothing decodes the pictures.
            std::ifstream in(whole, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            for (std::size_t at = bytes.find("MJPG"); at != std::string::npos; at = bytes.find("MJPG", at + 4))
                bytes.replace(at, 4, "QQ9Z");
            break;
        }
    }
    if (GetParam().damage != Damage::missing) std::ofstream(path, std::ios::binary) << bytes;
    EXPECT_FALSE(subject().open(path.string(), {}, neverStop));
    std::error_code ignored;
    fs::remove(path, ignored);
}

INSTANTIATE_TEST_SUITE_P(Damages, ReaderConformanceRefuses,
                         ::testing::Values(DamageCase{"Missing", Damage::missing},
                                           DamageCase{"ZeroBytes", Damage::empty},
                                           DamageCase{"RandomBytes", Damage::randomBytes},
                                           DamageCase{"UnknownCodec", Damage::unknownCodec}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// The stop request

// The stop is polled while the reader waits: Media Foundation's opening is an asynchronous call, waited for, so it
// opens nothing; FFmpeg opens a local file before any read blocks, and it is the first read that gives up.
TEST(ReaderConformanceStop, AStopAskedBeforeOpeningGivesNothing) {
    const std::unique_ptr<Reader> reader = open("colours_640x360.avi", {797, 598}, [] { return true; });
    if (subject().kind == ReaderKind::mediaFoundation) {
        EXPECT_FALSE(reader);
    }
    if (!reader) return;
    double time = NAN, duration = 0;
    EXPECT_NE(reader->nextPicture(time, duration), Next::frame);
}

// Once a stop is asked, a read gives up rather than giving the next picture or sound, whether or not the sound is
// delivered. The file has not ended, so FFmpeg's reader answers `later` for either stream; Media Foundation's may end
// its sound instead.
TEST(ReaderConformanceStop, AStopAskedWhileReadingEndsEachRead) {
    for (const bool soundDelivered : {true, false}) {
        SCOPED_TRACE(soundDelivered ? "sound delivered" : "sound not delivered");
        bool stop = false;
        const std::unique_ptr<Reader> reader = open("colours_640x360.avi", {797, 598}, [&stop] { return stop; });
        ASSERT_TRUE(reader);
        const Reader::Facts facts = reader->facts();
        ASSERT_TRUE(facts.hasSound);
        double time = NAN, duration = 0;
        std::vector<std::int16_t> samples;
        ASSERT_EQ(reader->nextPicture(time, duration), Next::frame);
        if (soundDelivered) {
            ASSERT_TRUE(reader->deliverSoundAs(facts.soundRate, facts.soundChannels));
            ASSERT_EQ(reader->nextSound(samples, time), Next::frame);
        }
        stop = true;
        EXPECT_EQ(reader->nextPicture(time, duration), Next::later);
        const Next sound = reader->nextSound(samples, time);
        if (subject().kind == ReaderKind::ffmpeg) {
            EXPECT_EQ(sound, Next::later);
        } else {
            EXPECT_NE(sound, Next::frame);
        }
    }
}

}  // namespace

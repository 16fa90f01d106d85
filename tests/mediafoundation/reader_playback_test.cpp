#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "runtime/mediafoundation/media_reader.h"
#include "runtime/playback/player.h"
#include "runtime/playback/stall_watch.h"
#include "runtime/win32/wave_out_audio.h"
#include "tests/mediafoundation/clip_folder.h"
#include "tests/unit/player_fixtures.h"

namespace {

using rt::PlaybackListener;
using rt::PlaybackOptions;
using rt::PlayState;
// The player as the Windows program makes it: Media Foundation's reader behind the shared player.
class ReaderPlayback final : public rt::PlaybackControl {
public:
    ReaderPlayback(std::string path, rt::PlaybackOptions options, rt::playback::SoundOpener openSound, rt::Clock& clock,
                   rt::PlaybackListener& listener)
        : player_(std::move(path), options, rt::mediafoundation::mediaReaderOpener(), std::move(openSound), clock,
                  listener) {}
    void play() override { player_.play(); }
    void pause() override { player_.pause(); }
    void stop() override { player_.stop(); }

private:
    rt::playback::Player player_;
};
using namespace std::chrono_literals;
using namespace player_test;
namespace fs = std::filesystem;

// The colours of the clips made by this folder's CMake list, in order. The clips are Motion JPEG: with a wrong range,
// matrix or pitch a picture is off by far more than isSolid allows for its rounding.
constexpr std::uint32_t palette[] = {0xC83C28, 0x28A0DC, 0x202020, 0xE0E0E0, 0x30C040,
                                     0xD0C030, 0x8040B0, 0x808080, 0x20E0C0, 0xF07010};
constexpr std::uint32_t largeClipColours[] = {0x30C040, 0x8040B0};

class ReaderPlaybackTest : public ::testing::Test {
protected:
    static PlaybackOptions options(rt::PixelSize area = {797, 598}) {
        PlaybackOptions result;
        result.videoArea = area;
        return result;
    }
    std::unique_ptr<ReaderPlayback> start(const std::string& path, const PlaybackOptions& chosen = options()) {
        return std::make_unique<ReaderPlayback>(path, chosen, fakeDevice(sound_), clock_, listener_);
    }
    bool waitUntilSoundStarts() { return sound_->waitUntilHeard(); }

    TestClock clock_;
    RecordingListener listener_{clock_};
    std::shared_ptr<SoundRecord> sound_ = std::make_shared<SoundRecord>();
};

// ---------------------------------------------------------------------------------------------------------------
// Playing to the end

struct ClipCase {
    const char* name;
    const char* file;
    rt::PixelSize area;
    rt::PixelSize shown;
    std::vector<std::uint32_t> colours;
};

class ReaderPlaysClips : public ReaderPlaybackTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ReaderPlaysClips, EveryPictureInOrderAtItsDisplaySizeAndColour) {
    const ClipCase& c = GetParam();
    {
        auto playback = start(clip(c.file), options(c.area));
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing, ended, stopped}));
    const auto frames = listener_.frames();
    ASSERT_EQ(frames.size(), c.colours.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].image->width, c.shown.width);
        EXPECT_EQ(frames[i].image->height, c.shown.height);
        EXPECT_EQ(frames[i].image->pixels.size(), std::size_t(c.shown.width) * c.shown.height);
        EXPECT_TRUE(isSolid(*frames[i].image, c.colours[i])) << "picture " << i;
    }
    // The clips are ten pictures a second.
    EXPECT_NEAR(listener_.timeOf(ended) - listener_.timeOf(playing), c.colours.size() / 10.0, 0.02);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ReaderPlaysClips,
    ::testing::Values(
        ClipCase{"Fits", "colours_640x360.avi", {797, 598}, {640, 360}, {std::begin(palette), std::end(palette)}},
        ClipCase{"OddWidth", "odd_426x240.avi", {797, 598}, {426, 240}, {palette, palette + 4}},
        ClipCase{"ScaledDown",
                 "large_1280x720.avi",
                 {797, 598},
                 {797, 448},
                 {std::begin(largeClipColours), std::end(largeClipColours)}},
        ClipCase{"ScaledIntoASmallArea", "odd_426x240.avi", {200, 200}, {200, 113}, {palette, palette + 4}}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture every seven seconds: the last one stands its seven seconds too, and the play ends at the clip's end.
TEST_F(ReaderPlaybackTest, ASlideshowsLastPictureIsHeldToTheClipsEnd) {
    {
        auto playback = start(clip("slides_7s.avi"));
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing, ended, stopped}));
    const auto frames = listener_.frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_NEAR(frames[2].at - frames[0].at, 14, 0.02);
    EXPECT_NEAR(listener_.timeOf(ended) - frames[0].at, 21, 0.02);
}

TEST_F(ReaderPlaybackTest, TheSoundGoesToTheDeviceAtTheFilesRateAndTheVolumesGain) {
    std::vector<std::int16_t> loud;
    for (int volume : {100, 50, 0}) {
        sound_ = std::make_shared<SoundRecord>();
        RecordingListener listener(clock_);
        PlaybackOptions chosen = options();
        chosen.volume = volume;
        {
            ReaderPlayback playback(clip("odd_426x240.avi"), chosen, fakeDevice(sound_), clock_, listener);
            ASSERT_TRUE(listener.waitFor(stopped));
        }
        EXPECT_EQ(listener.states(), (std::vector{transitioning, playing, ended, stopped}));
        EXPECT_EQ(sound_->opens, 1);
        EXPECT_EQ(sound_->askedRate, 22050);
        EXPECT_EQ(sound_->askedChannels, 1);
        // Four pictures' worth of tone: 0.4 s.
        ASSERT_NEAR(double(sound_->samples.size()), 0.4 * 22050, 22050 * 0.01) << volume;
        if (volume == 100) {
            loud = sound_->samples;
            EXPECT_GT(*std::max_element(loud.begin(), loud.end()), 1500);
            continue;
        }
        ASSERT_EQ(sound_->samples.size(), loud.size());
        for (std::size_t i = 0; i < loud.size(); ++i)
            ASSERT_NEAR(sound_->samples[i], loud[i] * volume / 100.0, 1.0) << "volume " << volume << ", sample " << i;
    }
}

TEST_F(ReaderPlaybackTest, WithoutASoundDeviceTheFilePlaysSilentlyAtTrueSpeed) {
    {
        ReaderPlayback playback(clip("odd_426x240.avi"), options(), noDevice(), clock_, listener_);
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing, ended, stopped}));
    EXPECT_EQ(listener_.frames().size(), 4u);
    EXPECT_NEAR(listener_.timeOf(ended) - listener_.timeOf(playing), 0.4, 0.02);
}

TEST_F(ReaderPlaybackTest, PlayCountPlaysTheFileThatManyTimesBeforeItEnds) {
    PlaybackOptions chosen = options();
    chosen.playCount = 2;
    {
        auto playback = start(clip("odd_426x240.avi"), chosen);
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing, ended, stopped}));
    const auto frames = listener_.frames();
    ASSERT_EQ(frames.size(), 8u);
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(isSolid(*frames[i].image, palette[i % 4])) << i;
    EXPECT_NEAR(listener_.timeOf(ended) - listener_.timeOf(playing), 0.8, 0.02);
}

// Sound alone plays to its end at its true length, heard or not; stereo stays stereo.
TEST_F(ReaderPlaybackTest, SoundAlonePlaysToItsEndWithOrWithoutADevice) {
    for (bool device : {true, false}) {
        RecordingListener listener(clock_);
        sound_ = std::make_shared<SoundRecord>();
        {
            ReaderPlayback playback(clip("tone_only.avi"), options(), device ? fakeDevice(sound_) : noDevice(), clock_,
                                    listener);
            ASSERT_TRUE(listener.waitFor(stopped)) << device;
        }
        EXPECT_EQ(listener.states(), (std::vector{transitioning, playing, ended, stopped})) << device;
        EXPECT_TRUE(listener.frames().empty());
        EXPECT_NEAR(listener.timeOf(ended) - listener.timeOf(playing), 0.5, 0.02) << device;
        if (device) {
            EXPECT_EQ(sound_->askedRate, 16000);
            EXPECT_EQ(sound_->askedChannels, 2);
            EXPECT_NEAR(double(sound_->samples.size()), 0.5 * 16000 * 2, 16000 * 0.02);
        }
    }
}

// A device that plays slower than its rate holds the pictures back with it, so that they stay in step with what
// is heard.
// A device that takes its time to open (a sound server probed one after another) does not hold the first picture:
// it is on the screen while the device is still opening, and the rest follow once it has opened.
TEST_F(ReaderPlaybackTest, TheFirstPictureDoesNotWaitForTheSoundDevice) {
    SlowDevice device(fakeDevice(sound_));
    {
        ReaderPlayback playback(clip("odd_426x240.avi"), options(), device.opener(), clock_, listener_);
        ASSERT_TRUE(listener_.waitForFrames(1));
        {
            std::lock_guard lock(sound_->mutex);
            EXPECT_EQ(sound_->opens, 0);
        }
        device.release();
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing, ended, stopped}));
    EXPECT_EQ(listener_.frames().size(), 4u);
    std::lock_guard lock(sound_->mutex);
    EXPECT_FALSE(sound_->samples.empty());
}

TEST_F(ReaderPlaybackTest, PicturesFollowASlowSoundDevice) {
    {
        ReaderPlayback playback(clip("odd_426x240.avi"), options(), fakeDevice(sound_, {.pace = &clock_, .speed = 0.5}),
                                clock_, listener_);
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing, ended, stopped}));
    const std::vector<double> times = listener_.frameTimes();
    ASSERT_EQ(times.size(), 4u);
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR((times[i] - times[0]) * 0.5, i * 0.1, 0.06) << i;
    EXPECT_NEAR((listener_.timeOf(ended) - times[0]) * 0.5, 0.4, 0.06);
}

// ---------------------------------------------------------------------------------------------------------------
// The transport

TEST_F(ReaderPlaybackTest, PauseHoldsPictureAndSoundUntilPlayResumes) {
    clock_.hold();
    auto playback = start(clip("colours_640x360.avi"));
    ASSERT_TRUE(listener_.waitForFrames(1));
    ASSERT_TRUE(waitUntilSoundStarts());
    playback->pause();
    ASSERT_TRUE(listener_.waitFor(paused));
    {
        std::lock_guard lock(sound_->mutex);
        EXPECT_TRUE(sound_->paused);
    }
    const std::size_t shown = listener_.frames().size();
    clock_.advance(5.0);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(listener_.frames().size(), shown);

    clock_.run();
    playback->play();
    ASSERT_TRUE(listener_.waitFor(stopped));
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing, paused, playing, ended, stopped}));
    const auto frames = listener_.frames();
    ASSERT_EQ(frames.size(), std::size(palette));
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(isSolid(*frames[i].image, palette[i])) << i;
}

TEST_F(ReaderPlaybackTest, StopIsImmediateAndPlayStartsAgainFromTheBeginning) {
    clock_.hold();
    auto playback = start(clip("colours_640x360.avi"));
    ASSERT_TRUE(listener_.waitForFrames(1));
    // The first picture comes before the device is open; the stop is to silence sound already handed over.
    const auto deadline = std::chrono::steady_clock::now() + promptly;
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard lock(sound_->mutex);
            if (!sound_->samples.empty()) break;
        }
        std::this_thread::sleep_for(1ms);
    }
    playback->stop();
    ASSERT_TRUE(listener_.waitFor(stopped));
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing, stopped}));
    {
        std::lock_guard lock(sound_->mutex);
        EXPECT_GE(sound_->clears, 1);
    }

    clock_.run();
    playback->play();
    ASSERT_TRUE(listener_.waitFor(stopped, 2));
    EXPECT_EQ(listener_.states(),
              (std::vector{transitioning, playing, stopped, transitioning, playing, ended, stopped}));
    const auto frames = listener_.frames();
    ASSERT_EQ(frames.size(), 1 + std::size(palette));
    EXPECT_TRUE(isSolid(*frames[1].image, palette[0]));
}

TEST_F(ReaderPlaybackTest, DestructionWhilePlayingReturnsPromptly) {
    clock_.hold();
    auto playback = start(clip("colours_640x360.avi"));
    ASSERT_TRUE(listener_.waitForFrames(1));
    const int leftBefore = rt::playback::Player::workersLeftBehind();
    const auto before = std::chrono::steady_clock::now();
    playback.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, promptly);
    EXPECT_EQ(rt::playback::Player::workersLeftBehind(), leftBefore);
}

// Wine's reader never returns from opening an AVI cut off in the middle; whatever a system does with one, the
// playback ends stopped once it stops moving, and the stop that ends it ends the opening too: letting the playback go
// leaves no worker behind. Wine's own thread stays in the opening until the process ends, so CTest runs this suite in
// a process of its own.
TEST(StalledOpening, AFileCutOffEndsStoppedAndLeavesNoWorkerBehind) {
    const fs::path path = writeHalfOf("large_1280x720.avi", "discmenu_mf_cut");
    const int leftBefore = rt::playback::Player::workersLeftBehind();
    TestClock clock;
    clock.hold();
    auto listener = std::make_unique<RecordingListener>(clock);
    auto playback = std::make_unique<ReaderPlayback>(utf8(path), PlaybackOptions{}, noDevice(), clock, *listener);
    ASSERT_TRUE(listener->waitFor(transitioning));
    // A second at a time, until well past the stall limits.
    for (int second = 0; second < 4 * rt::playback::StallWatch::firstPictureLimit; ++second) {
        if (listener->states().back() == stopped) break;
        clock.advance(1);
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(listener->waitFor(stopped));
    const auto before = std::chrono::steady_clock::now();
    playback.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, promptly);
    EXPECT_EQ(rt::playback::Player::workersLeftBehind(), leftBefore);
    EXPECT_EQ(listener->states().front(), transitioning);
    EXPECT_EQ(listener->states().back(), stopped);
    listener.reset();
    std::error_code ignored;
    fs::remove(path, ignored);
}

// ---------------------------------------------------------------------------------------------------------------
// Files that cannot be played

enum class Damage { missing, empty, randomBytes, unknownCodec };

class ReaderBrokenFile : public ReaderPlaybackTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(ReaderBrokenFile, EndsStoppedAtOnceWithoutPlaying) {
    const fs::path path = fs::temp_directory_path() / ("discmenu_mf_broken_" + std::to_string(GetCurrentProcessId()) +
                                                       "_" + std::to_string(int(GetParam())) + ".avi");
    std::string bytes;
    if (GetParam() == Damage::unknownCodec) {
        // Pictures alone, so that nothing else in the file can play.
        std::ifstream in(clipFolder() / "large_1280x720.avi", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (GetParam() == Damage::randomBytes) {
        std::mt19937 random(7);
        for (int i = 0; i < 20000; ++i) bytes.push_back(static_cast<char>(random()));
    }
    // A codec tag that names no codec: the container reads, nothing decodes the pictures.
    if (GetParam() == Damage::unknownCodec)
        for (std::size_t at = bytes.find("MJPG"); at != std::string::npos; at = bytes.find("MJPG", at + 4))
            bytes.replace(at, 4, "QQ9Z");
    if (GetParam() != Damage::missing) std::ofstream(path, std::ios::binary) << bytes;
    {
        auto playback = start(utf8(path));
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    fs::remove(path);
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, stopped}));
    EXPECT_TRUE(listener_.frames().empty());
}

std::string damageName(const ::testing::TestParamInfo<Damage>& info) {
    static const char* const names[] = {"Missing", "ZeroBytes", "RandomBytes", "UnknownCodec"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Damages, ReaderBrokenFile,
                         ::testing::Values(Damage::missing, Damage::empty, Damage::randomBytes, Damage::unknownCodec),
                         damageName);

// The waveform device counts what reaches the speaker, holds it while paused and drops it when cleared. Wine's
// prefix for the tests has no sound driver, like a machine without a sound card: no device opens there, and this
// only shows that failing to open is no fault. With Wine's ALSA driver on ALSA's null device it runs in full.
TEST(WaveOut, CountsWhatIsPlayedHoldsWhilePausedAndDropsWhenCleared) {
    const std::unique_ptr<rt::AudioOutput> output = rt::win32::openWaveOut(8000, 1);
    if (!output) GTEST_SKIP() << "no sound device";
    const std::vector<std::int16_t> tenth(800);
    output->queue(tenth);
    output->queue(tenth);
    EXPECT_EQ(output->framesPlayed() + output->framesQueued(), 1600);
    const auto until = std::chrono::steady_clock::now() + promptly;
    while (output->framesPlayed() < 1600 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(output->framesPlayed(), 1600);
    EXPECT_EQ(output->framesQueued(), 0);

    // Paused in the middle of a block, the count stands still.
    output->queue(std::vector<std::int16_t>(8000));
    std::this_thread::sleep_for(200ms);
    output->setPaused(true);
    std::this_thread::sleep_for(100ms);
    const std::int64_t pausedAt = output->framesPlayed();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(output->framesPlayed(), pausedAt);
    EXPECT_GT(output->framesQueued(), 0);
    output->clear();
    EXPECT_EQ(output->framesPlayed(), pausedAt);
    EXPECT_EQ(output->framesQueued(), 0);
}

}  // namespace

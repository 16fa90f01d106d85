#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <random>
#include <thread>

#include "runtime/ffmpeg/module_reader.h"
#include "runtime/ffmpeg/reader_module.h"
#include "runtime/playback/player.h"
#include "runtime/playback/stall_watch.h"
#include "tests/unit/media_test_clips.h"
#include "tests/unit/player_fixtures.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

using rt::PlaybackListener;
using rt::PlaybackOptions;
using rt::PlayState;
using namespace std::chrono_literals;
using namespace player_test;
namespace fs = std::filesystem;

// The player as the Linux program makes it: the FFmpeg reader behind the module's C functions, here in the same
// process.
class Playback final : public rt::PlaybackControl {
public:
    Playback(std::string path, PlaybackOptions options, rt::playback::SoundOpener openSound, rt::Clock& clock,
             PlaybackListener& listener)
        : player_(std::move(path), options, rt::ffmpeg::moduleReaderOpener(*discmenu_reader_module()),
                  std::move(openSound), clock, listener) {}
    void play() override { player_.play(); }
    void pause() override { player_.pause(); }
    void stop() override { player_.stop(); }

private:
    rt::playback::Player player_;
};

// Ten colours far apart, including dark and light ones where a wrong YUV range shows most.
std::uint32_t colourOf(std::size_t index) {
    static constexpr std::uint32_t palette[] = {0xC83C28, 0x28A0DC, 0x202020, 0xE0E0E0, 0x30C040,
                                                0xD0C030, 0x8040B0, 0x808080, 0x20E0C0, 0xF07010};
    return palette[index % std::size(palette)];
}

std::vector<std::uint32_t> colours(std::size_t count) {
    std::vector<std::uint32_t> result;
    for (std::size_t i = 0; i < count; ++i) result.push_back(colourOf(i));
    return result;
}

class MediaPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = fs::temp_directory_path() / ("discmenu_media_" + std::to_string(::getpid()) + "_" + name);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path clip(const std::string& name, const media_test::ClipPlan& plan) {
        const fs::path path = dir_ / name;
        media_test::writeClip(path, plan);
        return path;
    }

    // Ten pictures at ten a second and a second of mono tone at 22050 Hz.
    static media_test::ClipPlan soundAndPictures(std::size_t pictures = 10) {
        media_test::ClipPlan plan;
        plan.width = 64;
        plan.height = 48;
        plan.colours = colours(pictures);
        plan.sampleRate = 22050;
        plan.soundSeconds = pictures / 10.0;
        return plan;
    }

    // The first picture is shown before the sound output has opened; once sound is handed over, the clock runs.
    bool waitUntilSoundStarts() { return sound_->waitUntilHeard(); }

    static PlaybackOptions options(rt::PixelSize area = {797, 598}) {
        PlaybackOptions result;
        result.videoArea = area;
        return result;
    }

    fs::path dir_;
    TestClock clock_;
    RecordingListener listener_{clock_};
    std::shared_ptr<SoundRecord> sound_ = std::make_shared<SoundRecord>();
};

// ---------------------------------------------------------------------------------------------------------------
// Pictures

struct CodecCase {
    const char* name;
    media_test::PictureCodec codec;
    int bFrames = 0;
};

class MediaPicturesInOrder : public MediaPlaybackTest, public ::testing::WithParamInterface<CodecCase> {};

TEST_P(MediaPicturesInOrder, EachPictureArrivesAtItsTimeInItsColour) {
    media_test::ClipPlan plan = soundAndPictures();
    plan.codec = GetParam().codec;
    plan.bFrames = GetParam().bFrames;
    const fs::path path = clip("clip.avi", plan);
    {
        Playback playback(path.string(), options(), fakeDevice(sound_), clock_, listener_);
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing, ended, stopped}));
    // The first picture comes from a decoder of its own; the main decoder's copy of it is not shown again.

    const std::vector<Shown> frames = listener_.frames();
    ASSERT_EQ(frames.size(), plan.colours.size());
    const double start = listener_.timeOf(playing);
    // An AVI file with B-frames stamps its pictures one frame late; the first one is shown at once all the same.
    const double delay = plan.bFrames > 0 ? 0.1 : 0;
    EXPECT_NEAR(frames[0].at - start, 0, 1e-6);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("picture " + std::to_string(i));
        EXPECT_EQ(frames[i].image->width, 64);
        EXPECT_EQ(frames[i].image->height, 48);
        EXPECT_TRUE(isSolid(*frames[i].image, plan.colours[i]));
        if (i > 0) {
            EXPECT_NEAR(frames[i].at - start, i * 0.1 + delay, 1e-6);
        }
    }
    EXPECT_NEAR(listener_.timeOf(ended) - start, 1.0 + delay, 0.01);

    std::lock_guard lock(sound_->mutex);
    EXPECT_EQ(sound_->opens, 1);
    EXPECT_EQ(sound_->askedRate, 22050);
    EXPECT_EQ(sound_->askedChannels, 1);
    EXPECT_EQ(sound_->samples.size(), media_test::toneSamples(plan).size());
}

INSTANTIATE_TEST_SUITE_P(Codecs, MediaPicturesInOrder,
                         ::testing::Values(CodecCase{"LimitedRangeMpeg4", media_test::PictureCodec::mpeg4},
                                           CodecCase{"Mpeg4WithBFrames", media_test::PictureCodec::mpeg4, 2},
                                           CodecCase{"FullRangeMjpeg", media_test::PictureCodec::mjpegFullRange}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SizeCase {
    const char* name;
    rt::PixelSize video;
    int sampleAspectNum, sampleAspectDen;
    rt::PixelSize area;
    rt::PixelSize shown;
};

class MediaPictureSize : public MediaPlaybackTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(MediaPictureSize, IsTheVideosOwnSizeScaledDownOnlyToFit) {
    const SizeCase& c = GetParam();
    media_test::ClipPlan plan;
    plan.width = c.video.width;
    plan.height = c.video.height;
    plan.sampleAspectNum = c.sampleAspectNum;
    plan.sampleAspectDen = c.sampleAspectDen;
    plan.colours = colours(2);
    const fs::path path = clip("clip.avi", plan);
    {
        Playback playback(path.string(), options(c.area), fakeDevice(sound_), clock_, listener_);
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    const std::vector<Shown> frames = listener_.frames();
    ASSERT_EQ(frames.size(), 2u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].image->width, c.shown.width);
        EXPECT_EQ(frames[i].image->height, c.shown.height);
        EXPECT_EQ(frames[i].image->pixels.size(), std::size_t(c.shown.width) * c.shown.height);
        EXPECT_TRUE(isSolid(*frames[i].image, plan.colours[i]));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, MediaPictureSize,
    ::testing::Values(SizeCase{"LargeScaledDownKeepingShape", {320, 240}, 1, 1, {160, 160}, {160, 120}},
                      SizeCase{"WideScaledDownToTheAreaHeight", {320, 160}, 1, 1, {797, 50}, {100, 50}},
                      SizeCase{"SmallNotScaledUp", {64, 48}, 1, 1, {797, 598}, {64, 48}},
                      SizeCase{"WidePixelsWidened", {64, 48}, 2, 1, {797, 598}, {128, 48}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediaPlaybackTest, LatePicturesAreDroppedRatherThanShownBehindTheirTime) {
    const fs::path path = clip("clip.avi", soundAndPictures());
    clock_.hold();
    Playback playback(path.string(), options(), fakeDevice(sound_), clock_, listener_);
    ASSERT_TRUE(listener_.waitForFrames(1));
    ASSERT_TRUE(waitUntilSoundStarts());
    // The player oversleeps past the second picture's whole turn and into the third's.
    clock_.advance(0.25);
    clock_.run();
    ASSERT_TRUE(listener_.waitFor(stopped));

    const std::vector<Shown> frames = listener_.frames();
    ASSERT_EQ(frames.size(), 9u);
    EXPECT_TRUE(isSolid(*frames[0].image, colourOf(0)));
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_TRUE(isSolid(*frames[i].image, colourOf(i + 1))) << i;
}

// An AVI file saying its streams are interleaved is opened without its index, which the second play's rewind then
// loads; one that does not say so is read through its index from the start.
class MediaPlayCount : public MediaPlaybackTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MediaPlayCount, PlaysTheFileThatManyTimesBeforeItEnds) {
    const fs::path path = clip("clip.avi", soundAndPictures(3));
    const bool saysInterleaved = GetParam();
    {
        // The main header's flags: the fourth field after "avih" and its size, at byte 44.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        char flags[4] = {};
        file.seekg(44);
        file.read(flags, 4);
        ASSERT_TRUE(file && (flags[1] & 0x01)) << "the muxer no longer marks its AVI files interleaved";
        if (!saysInterleaved) {
            flags[1] = static_cast<char>(flags[1] & ~0x01);
            file.seekp(44);
            file.write(flags, 4);
        }
    }
    PlaybackOptions twice = options();
    twice.playCount = 2;
    {
        Playback playback(path.string(), twice, fakeDevice(sound_), clock_, listener_);
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing, ended, stopped}));
    const std::vector<Shown> frames = listener_.frames();
    ASSERT_EQ(frames.size(), 6u);
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(isSolid(*frames[i].image, colourOf(i % 3))) << i;
}

INSTANTIATE_TEST_SUITE_P(AviIndex, MediaPlayCount, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "SaysInterleaved" : "DoesNotSayInterleaved");
});

// ---------------------------------------------------------------------------------------------------------------
// Sound and timing

struct GainCase {
    const char* name;
    int volume;
    bool mute;
    double gain;
};

class MediaSoundGain : public MediaPlaybackTest, public ::testing::WithParamInterface<GainCase> {};

TEST_P(MediaSoundGain, ScalesEverySampleOfTheSource) {
    media_test::ClipPlan plan;
    plan.container = "wav";
    plan.sampleRate = 22050;
    plan.soundSeconds = 0.5;
    plan.amplitude = 20000;
    const fs::path path = clip("tone.wav", plan);
    PlaybackOptions settings = options();
    settings.volume = GetParam().volume;
    settings.mute = GetParam().mute;
    {
        Playback playback(path.string(), settings, fakeDevice(sound_), clock_, listener_);
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing, ended, stopped}));
    EXPECT_TRUE(listener_.frames().empty());

    const std::vector<std::int16_t> source = media_test::toneSamples(plan);
    std::lock_guard lock(sound_->mutex);
    ASSERT_EQ(sound_->samples.size(), source.size());
    for (std::size_t i = 0; i < source.size(); ++i)
        ASSERT_NEAR(sound_->samples[i], source[i] * GetParam().gain, 1.0) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Volumes, MediaSoundGain,
                         ::testing::Values(GainCase{"Full", 100, false, 1.0}, GainCase{"Half", 50, false, 0.5},
                                           GainCase{"Muted", 100, true, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ChannelCase {
    const char* name;
    int fileChannels;
    int outputChannels;
};

class MediaSoundChannels : public MediaPlaybackTest, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(MediaSoundChannels, TheOutputIsOpenedAtTheFilesRateWithAtMostTwoChannels) {
    media_test::ClipPlan plan;
    plan.container = "wav";
    plan.sampleRate = 16000;
    plan.channels = GetParam().fileChannels;
    plan.soundSeconds = 0.3;
    const fs::path path = clip("tone.wav", plan);
    {
        Playback playback(path.string(), options(), fakeDevice(sound_), clock_, listener_);
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    std::lock_guard lock(sound_->mutex);
    EXPECT_EQ(sound_->askedRate, 16000);
    EXPECT_EQ(sound_->askedChannels, GetParam().outputChannels);
    EXPECT_EQ(sound_->samples.size(), std::size_t(0.3 * 16000) * GetParam().outputChannels);
}

INSTANTIATE_TEST_SUITE_P(Layouts, MediaSoundChannels,
                         ::testing::Values(ChannelCase{"Mono", 1, 1}, ChannelCase{"Stereo", 2, 2},
                                           ChannelCase{"SurroundMixedDown", 6, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SilentCase {
    const char* name;
    bool pictures;
    bool sound;
    std::size_t frames;
    int opens;
};

class MediaSilentPlaying : public MediaPlaybackTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(MediaSilentPlaying, WithoutASoundDeviceTheFilePlaysAtTrueSpeedToTheEnd) {
    const SilentCase& c = GetParam();
    media_test::ClipPlan plan = soundAndPictures(8);
    if (!c.pictures) plan.colours.clear();
    if (!c.sound) plan.sampleRate = 0;
    const fs::path path = clip("clip.avi", plan);
    {
        Playback playback(path.string(), options(), noDevice(sound_), clock_, listener_);
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing, ended, stopped}));
    EXPECT_EQ(listener_.frames().size(), c.frames);
    EXPECT_NEAR(listener_.timeOf(ended) - listener_.timeOf(playing), 0.8, 0.01);
    std::lock_guard lock(sound_->mutex);
    EXPECT_EQ(sound_->opens, c.opens);
}

INSTANTIATE_TEST_SUITE_P(Streams, MediaSilentPlaying,
                         ::testing::Values(SilentCase{"PicturesAndSound", true, true, 8, 1},
                                           SilentCase{"SoundOnly", false, true, 0, 1},
                                           SilentCase{"PicturesOnlyOpensNoOutput", true, false, 8, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

class MediaSoundLeads : public MediaPlaybackTest, public ::testing::WithParamInterface<double> {};

TEST_P(MediaSoundLeads, PicturesFollowTheSoundOutputsPosition) {
    const double speed = GetParam();
    const fs::path path = clip("clip.avi", soundAndPictures());
    {
        Playback playback(path.string(), options(), fakeDevice(sound_, {.pace = &clock_, .speed = speed}), clock_,
                          listener_);
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    const std::vector<Shown> frames = listener_.frames();
    ASSERT_EQ(frames.size(), 10u);
    const double start = listener_.timeOf(playing);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_TRUE(isSolid(*frames[i].image, colourOf(i))) << i;
        // The picture keeps within the lip-sync tolerance of the sound, measured on the device's own time.
        EXPECT_NEAR((frames[i].at - start) * speed, i * 0.1, 0.06) << i;
    }
    EXPECT_NEAR((listener_.timeOf(ended) - start) * speed, 1.0, 0.06);
}

INSTANTIATE_TEST_SUITE_P(DeviceSpeeds, MediaSoundLeads, ::testing::Values(1.0, 0.5),
                         [](const auto& info) { return info.param == 1.0 ? "TrueSpeed" : "HalfSpeed"; });

TEST_F(MediaPlaybackTest, TheFirstPictureDoesNotWaitForTheSoundDeviceAndTheRestFollowInStep) {
    const fs::path path = clip("clip.avi", soundAndPictures());
    SlowDevice device(fakeDevice(sound_));
    {
        Playback playback(path.string(), options(), device.opener(), clock_, listener_);
        ASSERT_TRUE(device.waitUntilOpening());
        ASSERT_TRUE(listener_.waitForFrames(1));
        // The clock runs freely, so pictures that did not wait for the sound would all be out by now.
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing}));
        EXPECT_EQ(listener_.frames().size(), 1u);
        {
            std::lock_guard lock(sound_->mutex);
            EXPECT_TRUE(sound_->samples.empty());
        }
        device.release();
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing, ended, stopped}));
    const std::vector<Shown> frames = listener_.frames();
    ASSERT_EQ(frames.size(), 10u);
    const double start = listener_.timeOf(playing);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_TRUE(isSolid(*frames[i].image, colourOf(i))) << i;
        EXPECT_NEAR(frames[i].at - start, i * 0.1, 1e-6) << i;
    }
    std::lock_guard lock(sound_->mutex);
    EXPECT_EQ(sound_->opens, 1);
    EXPECT_EQ(sound_->samples.size(), media_test::toneSamples(soundAndPictures()).size());
}

// ---------------------------------------------------------------------------------------------------------------
// Commands

TEST_F(MediaPlaybackTest, PauseHoldsPictureAndSoundUntilPlayResumes) {
    const fs::path path = clip("clip.avi", soundAndPictures());
    clock_.hold();
    Playback playback(path.string(), options(), fakeDevice(sound_), clock_, listener_);
    ASSERT_TRUE(listener_.waitForFrames(1));
    ASSERT_TRUE(waitUntilSoundStarts());

    playback.pause();
    ASSERT_TRUE(listener_.waitFor(paused));
    {
        std::lock_guard lock(sound_->mutex);
        EXPECT_TRUE(sound_->paused);
    }
    // Time passes while paused, far beyond the stall limit, yet no picture moves on and the playback stays paused.
    const std::size_t shownBeforePause = listener_.frames().size();
    clock_.advance(10 * rt::playback::StallWatch::progressLimit);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(listener_.frames().size(), shownBeforePause);

    playback.play();
    ASSERT_TRUE(listener_.waitFor(playing, 2));
    clock_.run();
    ASSERT_TRUE(listener_.waitFor(stopped));

    EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing, paused, playing, ended, stopped}));
    const std::vector<Shown> frames = listener_.frames();
    ASSERT_EQ(frames.size(), 10u);
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(isSolid(*frames[i].image, colourOf(i))) << i;
    std::lock_guard lock(sound_->mutex);
    EXPECT_FALSE(sound_->paused);
}

TEST_F(MediaPlaybackTest, StopIsImmediateFromAnyStateAndPlayStartsAgainFromTheBeginning) {
    const fs::path path = clip("clip.avi", soundAndPictures());
    clock_.hold();
    Playback playback(path.string(), options(), fakeDevice(sound_), clock_, listener_);
    ASSERT_TRUE(listener_.waitForFrames(1));
    ASSERT_TRUE(waitUntilSoundStarts());

    // Stop from paused, and a second stop is no news.
    playback.pause();
    ASSERT_TRUE(listener_.waitFor(paused));
    playback.stop();
    playback.stop();
    ASSERT_TRUE(listener_.waitFor(stopped));
    {
        std::lock_guard lock(sound_->mutex);
        EXPECT_GE(sound_->clears, 1);
    }

    // Play after a stop starts from the first picture; then stop while playing.
    playback.play();
    ASSERT_TRUE(listener_.waitForFrames(2));
    EXPECT_TRUE(isSolid(*listener_.frames()[1].image, colourOf(0)));
    playback.stop();
    ASSERT_TRUE(listener_.waitFor(stopped, 2));
    playback.stop();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(listener_.frames().size(), 2u);

    // And after that the whole file plays through.
    clock_.run();
    playback.play();
    ASSERT_TRUE(listener_.waitFor(stopped, 3));
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing, paused, stopped, transitioning, playing, stopped,
                                               transitioning, playing, ended, stopped}));
    EXPECT_EQ(listener_.frames().size(), 12u);
}

TEST_F(MediaPlaybackTest, StopWhileOpeningEndsStoppedWithoutPlaying) {
    const fs::path path = clip("clip.avi", soundAndPictures());
    clock_.hold();
    Playback playback(path.string(), options(), fakeDevice(sound_), clock_, listener_);
    playback.stop();
    ASSERT_TRUE(listener_.waitFor(stopped));
    const std::vector<PlayState> states = listener_.states();
    EXPECT_EQ(states.front(), transitioning);
    EXPECT_EQ(states.back(), stopped);
    EXPECT_EQ(std::count(states.begin(), states.end(), ended), 0);
}

TEST_F(MediaPlaybackTest, StopWhileTheSoundDeviceOpensIsImmediateAndTheLateDeviceIsClosed) {
    const fs::path path = clip("clip.avi", soundAndPictures());
    SlowDevice device(fakeDevice(sound_));
    Playback playback(path.string(), options(), device.opener(), clock_, listener_);
    ASSERT_TRUE(device.waitUntilOpening());
    ASSERT_TRUE(listener_.waitForFrames(1));

    playback.stop();
    ASSERT_TRUE(listener_.waitFor(stopped));
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing, stopped}));

    // The device opens after all, and is closed again without playing anything.
    device.release();
    std::unique_lock lock(sound_->mutex);
    EXPECT_TRUE(sound_->changed.wait_for(lock, promptly, [&] { return sound_->closes == 1; }));
    EXPECT_EQ(sound_->opens, 1);
    EXPECT_TRUE(sound_->samples.empty());
    EXPECT_EQ(listener_.frames().size(), 1u);
}

enum class Moment { opening, waitingForAPicture, paused };

class MediaDestruction : public MediaPlaybackTest, public ::testing::WithParamInterface<Moment> {};

TEST_P(MediaDestruction, ReturnsPromptlyWhateverThePlayerIsDoing) {
    const fs::path path = clip("clip.avi", soundAndPictures());
    clock_.hold();
    auto playback = std::make_unique<Playback>(path.string(), options(), fakeDevice(sound_), clock_, listener_);
    if (GetParam() != Moment::opening) {
        ASSERT_TRUE(listener_.waitForFrames(1));
        ASSERT_TRUE(waitUntilSoundStarts());
    }
    if (GetParam() == Moment::paused) {
        playback->pause();
        ASSERT_TRUE(listener_.waitFor(paused));
    }
    const auto before = std::chrono::steady_clock::now();
    playback.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, promptly);
}

INSTANTIATE_TEST_SUITE_P(Moments, MediaDestruction,
                         ::testing::Values(Moment::opening, Moment::waitingForAPicture, Moment::paused),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Moment::opening:
                                     return "Opening";
                                 case Moment::waitingForAPicture:
                                     return "WaitingForAPicture";
                                 default:
                                     return "Paused";
                             }
                         });

// ---------------------------------------------------------------------------------------------------------------
// Files that cannot be played

enum class Damage { missing, empty, randomBytes, truncated, unknownCodec };

struct BrokenCase {
    const char* name;
    Damage damage;
    bool mayPlayPart;
};

class MediaBrokenFile : public MediaPlaybackTest, public ::testing::WithParamInterface<BrokenCase> {
protected:
    static void SetUpTestSuite() {
        // The decoders complain loudly about these files; the complaints are expected and only clutter the log.
        savedLogLevel_ = av_log_get_level();
        av_log_set_level(AV_LOG_QUIET);
    }
    static void TearDownTestSuite() { av_log_set_level(savedLogLevel_); }

    fs::path make(Damage damage) {
        const fs::path path = dir_ / "broken.avi";
        switch (damage) {
            case Damage::missing:
                break;
            case Damage::empty:
                std::ofstream(path, std::ios::binary).flush();
                break;
            case Damage::randomBytes: {
                std::mt19937 random(20240611);
                std::ofstream out(path, std::ios::binary);
                for (int i = 0; i < 64 * 1024; ++i) out.put(static_cast<char>(random() & 0xFF));
                break;
            }
            case Damage::truncated: {
                clip("broken.avi", soundAndPictures());
                fs::resize_file(path, fs::file_size(path) * 6 / 10);
                break;
            }
            case Damage::unknownCodec: {
                // A picture-only file whose codec tag names no codec at all: the demuxer reads it, nothing decodes it.
                media_test::ClipPlan plan = soundAndPictures();
                plan.sampleRate = 0;
                plan.codec = media_test::PictureCodec::mjpegFullRange;
                clip("broken.avi", plan);
                std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
                std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
                for (std::size_t at = bytes.find("MJPG"); at != std::string::npos; at = bytes.find("MJPG", at + 4)) {
                    file.seekp(static_cast<std::streamoff>(at));
                    file.write("QQ9Z", 4);
                }
                break;
            }
        }
        return path;
    }

    static inline int savedLogLevel_ = 0;
};

TEST_P(MediaBrokenFile, EndsStoppedPromptlyWithoutCrashing) {
    const fs::path path = make(GetParam().damage);
    const auto before = std::chrono::steady_clock::now();
    {
        Playback playback(path.string(), options(), fakeDevice(sound_), clock_, listener_);
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - before, promptly);

    const std::vector<PlayState> states = listener_.states();
    if (GetParam().mayPlayPart && states.size() > 2) {
        EXPECT_EQ(states, (std::vector{transitioning, playing, ended, stopped}));
    } else {
        EXPECT_EQ(states, (std::vector{transitioning, stopped}));
    }
    for (const Shown& shown : listener_.frames())
        EXPECT_EQ(shown.image->pixels.size(), std::size_t(shown.image->width) * shown.image->height);
}

INSTANTIATE_TEST_SUITE_P(Damages, MediaBrokenFile,
                         ::testing::Values(BrokenCase{"Missing", Damage::missing, false},
                                           BrokenCase{"ZeroBytes", Damage::empty, false},
                                           BrokenCase{"RandomBytes", Damage::randomBytes, false},
                                           BrokenCase{"Truncated", Damage::truncated, true},
                                           BrokenCase{"UnknownCodec", Damage::unknownCodec, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// What may stand in for the video file

// Files that point the player at other inputs. Each names a clip that plays well on its own, beside it in the same
// folder; the player must not follow it.
struct IndirectionCase {
    const char* name;
    const char* contents;  // "CLIP" stands for the clip's name
};

class MediaIndirection : public MediaPlaybackTest, public ::testing::WithParamInterface<IndirectionCase> {};

TEST_P(MediaIndirection, IsRefusedAndTheClipItNamesIsNotPlayed) {
    clip("clip.avi", soundAndPictures());
    std::string contents = GetParam().contents;
    contents.replace(contents.find("CLIP"), 4, "clip.avi");
    const fs::path path = dir_ / "velk.avi";
    std::ofstream(path, std::ios::binary) << contents;
    {
        Playback playback(path.string(), options(), fakeDevice(sound_), clock_, listener_);
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, stopped}));
    EXPECT_TRUE(listener_.frames().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Playlists, MediaIndirection,
    ::testing::Values(IndirectionCase{"Hls", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.0,\nCLIP\n#EXT-X-ENDLIST\n"},
                      IndirectionCase{"Concat", "ffconcat version 1.0\nfile CLIP\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The containers an intro is made in still play, picture and sound.
class MediaContainer : public MediaPlaybackTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MediaContainer, Plays) {
    media_test::ClipPlan plan = soundAndPictures(4);
    plan.container = GetParam();
    const fs::path path = clip("velk.avi", plan);
    {
        Playback playback(path.string(), options(), fakeDevice(sound_), clock_, listener_);
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing, ended, stopped}));
    EXPECT_FALSE(listener_.frames().empty());
}

INSTANTIATE_TEST_SUITE_P(Containers, MediaContainer, ::testing::Values("avi", "mov", "matroska"),
                         [](const auto& info) { return std::string(info.param); });
// ---------------------------------------------------------------------------------------------------------------
// Playbacks that stop moving

using rt::playback::StallWatch;

// A named pipe whose writer has written `head` and then stalls, like a file on a dead network share: the reader's
// next read blocks in the kernel until release() closes the writer.
class StalledPipe {
public:
    StalledPipe(const fs::path& path, const std::string& head) {
        if (::mkfifo(path.c_str(), 0600) != 0) return;
        // Read and write, so that opening does not wait for a reader; non-blocking, so that a head larger than the
        // pipe holds cannot hang the test.
        writer_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (writer_ >= 0 && !head.empty()) written_ = ::write(writer_, head.data(), head.size());
    }
    ~StalledPipe() { release(); }
    bool ready() const { return writer_ >= 0; }
    void release() {
        if (writer_ >= 0) ::close(writer_);
        writer_ = -1;
    }

private:
    int writer_ = -1;
    ssize_t written_ = 0;
};

std::string firstBytes(const fs::path& path, std::size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

TEST_F(MediaPlaybackTest, PicturesWhoseTimesJumpAnHourEndStoppedOnceTheScheduledWaitIsOver) {
    media_test::ClipPlan plan = soundAndPictures(4);
    plan.container = "matroska";
    plan.sampleRate = 0;
    plan.jumpAt = 2;
    plan.jumpSeconds = 3600;
    const fs::path path = clip("clip.mkv", plan);
    clock_.hold();
    Playback playback(path.string(), options(), fakeDevice(sound_), clock_, listener_);
    ASSERT_TRUE(listener_.waitForFrames(1));
    // Time goes by a second at a time, far less than the jump but well past the longest wait for a known picture.
    const double pastTheWait = 2 * (StallWatch::scheduledWaitLimit + StallWatch::progressLimit);
    for (int second = 0; second < pastTheWait && listener_.states().back() != stopped; ++second) {
        clock_.advance(1);
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(listener_.waitFor(stopped));
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing, stopped}));
    EXPECT_EQ(listener_.frames().size(), 2u);
}

struct StillCase {
    const char* name;
    int pictureSpacing;
    std::size_t jumpAt;
    double jumpSeconds;
};

class MediaStillPictures : public MediaPlaybackTest, public ::testing::WithParamInterface<StillCase> {};

// Without a sound device nothing but the pictures moves the playback on; a picture held for longer than the stall
// limit is the file's own timing, and the playback goes on to the end.
TEST_P(MediaStillPictures, WithoutASoundDevicePlayThroughToTheEnd) {
    const StillCase& c = GetParam();
    media_test::ClipPlan plan = soundAndPictures(3);
    plan.container = "matroska";
    plan.sampleRate = 0;
    plan.pictureSpacing = c.pictureSpacing;
    plan.jumpAt = c.jumpAt;
    plan.jumpSeconds = c.jumpSeconds;
    const fs::path path = clip("clip.mkv", plan);
    clock_.hold();
    Playback playback(path.string(), options(), noDevice(sound_), clock_, listener_);
    ASSERT_TRUE(listener_.waitForFrames(1));
    // Time goes by a quarter of a second at a time, slowly enough that the watchdog looks at each second while the
    // pictures stand still.
    for (int quarter = 0; quarter < 4 * 30 && listener_.states().back() != stopped; ++quarter) {
        clock_.advance(0.25);
        std::this_thread::sleep_for(40ms);
    }
    ASSERT_TRUE(listener_.waitFor(stopped));
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing, ended, stopped}));
    const std::vector<Shown> frames = listener_.frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(isSolid(*frames.back().image, colourOf(2))) << "the last picture was never shown";
}

INSTANTIATE_TEST_SUITE_P(Clips, MediaStillPictures,
                         ::testing::Values(StillCase{"SlideshowOfAPictureEverySixSeconds", 60, 0, 0},
                                           StillCase{"VariableRateWithAnEightSecondStillScene", 1, 2, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SlideshowCase {
    const char* name;
    std::string container;
    bool sound;  // silence as long as the pictures
};

class MediaSlideshow : public MediaPlaybackTest, public ::testing::WithParamInterface<SlideshowCase> {};

// A picture every seven seconds: the last one stands its seven seconds too, and the play ends at the clip's end,
// not when the last picture arrives. Without a sound device the silence beside it times nothing.
TEST_P(MediaSlideshow, HoldsTheLastPictureToTheClipsEnd) {
    const SlideshowCase& c = GetParam();
    media_test::ClipPlan plan = soundAndPictures(3);
    plan.container = c.container;
    plan.secondsPerPicture = 7;
    plan.sampleRate = c.sound ? 22050 : 0;
    plan.soundSeconds = 21;
    plan.amplitude = 0;
    const fs::path path = clip("slides." + c.container, plan);
    {
        Playback playback(path.string(), options(), noDevice(sound_), clock_, listener_);
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing, ended, stopped}));
    const std::vector<Shown> frames = listener_.frames();
    ASSERT_EQ(frames.size(), 3u);
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_NEAR(frames[i].at - frames[0].at, 7.0 * i, 1e-6);
    EXPECT_NEAR(listener_.timeOf(ended) - frames[0].at, 21, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Clips, MediaSlideshow,
                         ::testing::Values(SlideshowCase{"Avi", "avi", false},
                                           SlideshowCase{"AviWithSilence", "avi", true},
                                           SlideshowCase{"Matroska", "matroska", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the read stalls: before the demuxer has anything, or after the file's header.
struct StallCase {
    const char* name;
    std::size_t headBytes;
};

class MediaStalledRead : public MediaPlaybackTest, public ::testing::WithParamInterface<StallCase> {};

TEST_P(MediaStalledRead, EndsStoppedAfterTheFirstPictureLimitAndIsLetGoWithoutWaitingForTheRead) {
    const fs::path whole = clip("whole.avi", soundAndPictures());
    const fs::path path = dir_ / "velk.avi";
    StalledPipe pipe(path, firstBytes(whole, GetParam().headBytes));
    ASSERT_TRUE(pipe.ready());
    clock_.hold();
    // A listener of its own, so that it can go away while the worker is still in its read.
    auto listener = std::make_unique<RecordingListener>(clock_);
    auto playback = std::make_unique<Playback>(path.string(), options(), fakeDevice(sound_), clock_, *listener);
    ASSERT_TRUE(listener->waitFor(transitioning));
    clock_.advance(StallWatch::firstPictureLimit + 1);
    EXPECT_TRUE(listener->waitFor(stopped));

    // The worker is still in its read. Letting go of the playback must not wait for it.
    auto letGo = std::async(std::launch::async, [&] { playback.reset(); });
    const bool prompt = letGo.wait_for(promptly) == std::future_status::ready;
    if (!prompt) pipe.release();  // so that a failing test ends rather than hangs
    letGo.wait();
    EXPECT_TRUE(prompt);
    EXPECT_EQ(listener->states(), (std::vector{transitioning, stopped}));
    EXPECT_TRUE(listener->frames().empty());

    // The read returns only after the listener is gone; the worker left behind must not reach for it.
    listener.reset();
    pipe.release();
    std::this_thread::sleep_for(200ms);
}

INSTANTIATE_TEST_SUITE_P(Moments, MediaStalledRead,
                         ::testing::Values(StallCase{"BeforeAnyByte", 0}, StallCase{"AfterTheHeader", 4096}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

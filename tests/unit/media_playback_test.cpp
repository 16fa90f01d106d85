#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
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
    ::testing::Values(SizeCase{"WideScaledDownToTheAreaHeight", {320, 160}, 1, 1, {797, 50}, {100, 50}},
                      SizeCase{"WidePixelsWidened", {64, 48}, 2, 1, {797, 598}, {128, 48}}),
    [](const auto& info) { return std::string(info.param.name); });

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
// Sound

// The PCM samples reach the device as they are in the file.
TEST_F(MediaPlaybackTest, TheDeviceIsGivenEverySampleOfTheSource) {
    media_test::ClipPlan plan;
    plan.container = "wav";
    plan.sampleRate = 22050;
    plan.soundSeconds = 0.5;
    plan.amplitude = 20000;
    const fs::path path = clip("tone.wav", plan);
    PlaybackOptions fullVolume = options();
    fullVolume.volume = 100;
    {
        Playback playback(path.string(), fullVolume, fakeDevice(sound_), clock_, listener_);
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing, ended, stopped}));
    EXPECT_TRUE(listener_.frames().empty());

    const std::vector<std::int16_t> source = media_test::toneSamples(plan);
    std::lock_guard lock(sound_->mutex);
    ASSERT_EQ(sound_->samples.size(), source.size());
    for (std::size_t i = 0; i < source.size(); ++i) ASSERT_NEAR(sound_->samples[i], source[i], 1.0) << "sample " << i;
}

// Sound of more than two channels is mixed down to two, at the file's own rate.
TEST_F(MediaPlaybackTest, SurroundSoundIsMixedDownToTwoChannels) {
    media_test::ClipPlan plan;
    plan.container = "wav";
    plan.sampleRate = 16000;
    plan.channels = 6;
    plan.soundSeconds = 0.3;
    const fs::path path = clip("tone.wav", plan);
    {
        Playback playback(path.string(), options(), fakeDevice(sound_), clock_, listener_);
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    std::lock_guard lock(sound_->mutex);
    EXPECT_EQ(sound_->askedRate, 16000);
    EXPECT_EQ(sound_->askedChannels, 2);
    EXPECT_EQ(sound_->samples.size(), std::size_t(0.3 * 16000) * 2);
}

// Without a sound device the reader drops the file's sound, interleaved with its pictures, and the pictures play
// at true speed to the end.
TEST_F(MediaPlaybackTest, WithoutASoundDeviceTheSoundIsDroppedAndThePicturesPlayAtTrueSpeed) {
    const fs::path path = clip("clip.avi", soundAndPictures(8));
    {
        Playback playback(path.string(), options(), noDevice(sound_), clock_, listener_);
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing, ended, stopped}));
    const std::vector<Shown> frames = listener_.frames();
    ASSERT_EQ(frames.size(), 8u);
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(isSolid(*frames[i].image, colourOf(i))) << i;
    EXPECT_NEAR(listener_.timeOf(ended) - listener_.timeOf(playing), 0.8, 0.01);
    std::lock_guard lock(sound_->mutex);
    EXPECT_EQ(sound_->opens, 1);
}

// ---------------------------------------------------------------------------------------------------------------
// Files that cannot be played through

class MediaBrokenFile : public MediaPlaybackTest {
protected:
    static void SetUpTestSuite() {
        // The decoders complain loudly about these files; the complaints are expected and only clutter the log.
        savedLogLevel_ = av_log_get_level();
        av_log_set_level(AV_LOG_QUIET);
    }
    static void TearDownTestSuite() { av_log_set_level(savedLogLevel_); }

    static inline int savedLogLevel_ = 0;
};

// A file cut off in the middle plays what it holds, in whole pictures, and ends promptly.
TEST_F(MediaBrokenFile, ACutOffFileEndsPromptlyWithoutCrashing) {
    const fs::path path = clip("broken.avi", soundAndPictures());
    fs::resize_file(path, fs::file_size(path) * 6 / 10);
    const auto before = std::chrono::steady_clock::now();
    {
        Playback playback(path.string(), options(), fakeDevice(sound_), clock_, listener_);
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - before, promptly);

    const std::vector<PlayState> states = listener_.states();
    if (states.size() > 2) {
        EXPECT_EQ(states, (std::vector{transitioning, playing, ended, stopped}));
    } else {
        EXPECT_EQ(states, (std::vector{transitioning, stopped}));
    }
    for (const Shown& shown : listener_.frames())
        EXPECT_EQ(shown.image->pixels.size(), std::size_t(shown.image->width) * shown.image->height);
}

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

// A picture every seven seconds in Matroska, which states each picture's length: the last one stands its seven seconds
// too, and the play ends at the clip's end, not when the last picture arrives.
TEST_F(MediaPlaybackTest, AMatroskaSlideshowHoldsItsLastPictureToTheClipsEnd) {
    media_test::ClipPlan plan = soundAndPictures(3);
    plan.container = "matroska";
    plan.secondsPerPicture = 7;
    plan.sampleRate = 0;
    const fs::path path = clip("slides.mkv", plan);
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

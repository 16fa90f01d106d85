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
namespace fs = std::filesystem;

// A generous real-time bound for whatever must happen "promptly"; the test clock makes playing itself instant.
constexpr auto promptly = 5s;

constexpr PlayState transitioning = PlayState::transitioning, playing = PlayState::playing, paused = PlayState::paused,
                    ended = PlayState::mediaEnded, stopped = PlayState::stopped;

// The colours of the clips made by this folder's CMake list, in order.
constexpr std::uint32_t palette[] = {0xC83C28, 0x28A0DC, 0x202020, 0xE0E0E0, 0x30C040,
                                     0xD0C030, 0x8040B0, 0x808080, 0x20E0C0, 0xF07010};
constexpr std::uint32_t largeClipColours[] = {0x30C040, 0x8040B0};

fs::path clipFolder() {
    wchar_t program[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    return fs::path(std::wstring(program, length)).parent_path() / "mediafoundation_clips";
}

std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string clip(const char* name) { return utf8(clipFolder() / name); }

// A clock under the test's control. Running, a sleep jumps straight to its deadline, so a clip plays in no real time
// yet every picture comes at its own moment on this clock. Held, sleepers wait for advance().
class TestClock final : public rt::Clock {
public:
    double now() override {
        std::lock_guard lock(mutex_);
        return now_;
    }
    bool sleepUntil(double deadline) override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return interrupted_ || running_ || now_ >= deadline; });
        if (std::exchange(interrupted_, false)) return false;
        now_ = std::max(now_, deadline);
        return true;
    }
    void interrupt() override {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
        changed_.notify_all();
    }
    void hold() {
        std::lock_guard lock(mutex_);
        running_ = false;
    }
    void run() {
        std::lock_guard lock(mutex_);
        running_ = true;
        changed_.notify_all();
    }
    void advance(double seconds) {
        std::lock_guard lock(mutex_);
        now_ += seconds;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    double now_ = 100.0;
    bool running_ = true;
    bool interrupted_ = false;
};

// What a fake sound output was given; shared, so that it can be read after the player has closed the output.
struct SoundRecord {
    std::mutex mutex;
    std::vector<std::int16_t> samples;
    int opens = 0;
    int rate = 0;
    int channels = 0;
    bool paused = false;
    int clears = 0;
};

// A sound output that records what it is given. By default it plays everything at once, like a sink with no device
// behind it; given a clock it plays at `speed` times the sample rate instead, like a real device.
class FakeSoundOutput final : public rt::AudioOutput {
public:
    FakeSoundOutput(std::shared_ptr<SoundRecord> record, int rate, int channels, rt::Clock* pace, double speed)
        : record_(std::move(record)), rate_(rate), channels_(channels), pace_(pace), speed_(speed) {}
    int sampleRate() const override { return rate_; }
    int channels() const override { return channels_; }
    void queue(std::span<const std::int16_t> interleaved) override {
        std::lock_guard lock(record_->mutex);
        if (pace_ && handed_ == 0) started_ = pace_->now();
        record_->samples.insert(record_->samples.end(), interleaved.begin(), interleaved.end());
        handed_ += static_cast<std::int64_t>(interleaved.size()) / channels_;
    }
    std::int64_t framesQueued() const override { return handed_ - framesPlayed(); }
    std::int64_t framesPlayed() const override {
        if (!pace_ || handed_ == 0) return handed_;
        return std::min(handed_, static_cast<std::int64_t>((pace_->now() - started_) * rate_ * speed_));
    }
    void setPaused(bool paused) override {
        std::lock_guard lock(record_->mutex);
        record_->paused = paused;
    }
    void clear() override {
        std::lock_guard lock(record_->mutex);
        ++record_->clears;
    }

private:
    std::shared_ptr<SoundRecord> record_;
    int rate_, channels_;
    rt::Clock* pace_;
    double speed_;
    std::int64_t handed_ = 0;
    double started_ = 0;
};

rt::playback::SoundOpener fakeDevice(const std::shared_ptr<SoundRecord>& record, rt::Clock* pace = nullptr,
                                     double speed = 1.0) {
    return [record, pace, speed](int rate, int channels) -> std::unique_ptr<rt::AudioOutput> {
        {
            std::lock_guard lock(record->mutex);
            ++record->opens;
            record->rate = rate;
            record->channels = channels;
        }
        return std::make_unique<FakeSoundOutput>(record, rate, channels, pace, speed);
    };
}

rt::playback::SoundOpener noDevice() {
    return [](int, int) -> std::unique_ptr<rt::AudioOutput> { return nullptr; };
}

// Records every notification with the clock's time, and lets the test wait for one.
class RecordingListener final : public PlaybackListener {
public:
    explicit RecordingListener(rt::Clock& clock) : clock_(clock) {}

    void stateChanged(PlayState state) override {
        const double at = clock_.now();
        std::lock_guard lock(mutex_);
        states_.push_back(state);
        stateTimes_.push_back(at);
        changed_.notify_all();
    }
    void frameReady(std::shared_ptr<const rt::Image> frame) override {
        const double at = clock_.now();
        std::lock_guard lock(mutex_);
        frames_.push_back(std::move(frame));
        frameTimes_.push_back(at);
        changed_.notify_all();
    }
    bool waitFor(PlayState state, int times = 1) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, promptly,
                                 [&] { return std::count(states_.begin(), states_.end(), state) >= times; });
    }
    bool waitForFrames(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, promptly, [&] { return frames_.size() >= count; });
    }
    std::vector<PlayState> states() {
        std::lock_guard lock(mutex_);
        return states_;
    }
    double timeOf(PlayState state) {
        std::lock_guard lock(mutex_);
        const auto found = std::find(states_.begin(), states_.end(), state);
        return found == states_.end() ? NAN : stateTimes_[found - states_.begin()];
    }
    std::vector<std::shared_ptr<const rt::Image>> frames() {
        std::lock_guard lock(mutex_);
        return frames_;
    }
    std::vector<double> frameTimes() {
        std::lock_guard lock(mutex_);
        return frameTimes_;
    }

private:
    rt::Clock& clock_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<PlayState> states_;
    std::vector<double> stateTimes_;
    std::vector<std::shared_ptr<const rt::Image>> frames_;
    std::vector<double> frameTimes_;
};

// Every pixel of a solid picture within `tolerance` of `expected` on each channel, and the unused byte zero. The
// clips are Motion JPEG: a wrong range, matrix or pitch is off by far more than its rounding.
::testing::AssertionResult isSolid(const rt::Image& image, std::uint32_t expected, int tolerance = 6) {
    for (std::uint32_t pixel : image.pixels) {
        int worst = 0;
        for (int shift : {0, 8, 16})
            worst = std::max(worst, std::abs(int((pixel >> shift) & 0xFF) - int((expected >> shift) & 0xFF)));
        if (worst > tolerance || (pixel >> 24) != 0) {
            char text[64];
            std::snprintf(text, sizeof text, "pixel %08X where %06X was expected", pixel, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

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
    bool waitUntilSoundStarts() {
        const auto until = std::chrono::steady_clock::now() + promptly;
        while (std::chrono::steady_clock::now() < until) {
            {
                std::lock_guard lock(sound_->mutex);
                if (!sound_->samples.empty()) return true;
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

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
        EXPECT_EQ(frames[i]->width, c.shown.width);
        EXPECT_EQ(frames[i]->height, c.shown.height);
        EXPECT_EQ(frames[i]->pixels.size(), std::size_t(c.shown.width) * c.shown.height);
        EXPECT_TRUE(isSolid(*frames[i], c.colours[i])) << "picture " << i;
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
        EXPECT_EQ(sound_->rate, 22050);
        EXPECT_EQ(sound_->channels, 1);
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
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(isSolid(*frames[i], palette[i % 4])) << i;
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
            EXPECT_EQ(sound_->rate, 16000);
            EXPECT_EQ(sound_->channels, 2);
            EXPECT_NEAR(double(sound_->samples.size()), 0.5 * 16000 * 2, 16000 * 0.02);
        }
    }
}

// A device that plays slower than its rate holds the pictures back with it, so that they stay in step with what
// is heard.
// A device that takes its time to open (a sound server probed one after another) does not hold the first picture:
// it is on the screen while the device is still opening, and the rest follow once it has opened.
TEST_F(ReaderPlaybackTest, TheFirstPictureDoesNotWaitForTheSoundDevice) {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    const rt::playback::SoundOpener device = fakeDevice(sound_);
    const rt::playback::SoundOpener slow = [&](int rate, int channels) {
        {
            std::unique_lock lock(mutex);
            changed.wait_for(lock, 2 * promptly, [&] { return released; });
        }
        return device(rate, channels);
    };
    {
        ReaderPlayback playback(clip("odd_426x240.avi"), options(), slow, clock_, listener_);
        ASSERT_TRUE(listener_.waitForFrames(1));
        {
            std::lock_guard lock(sound_->mutex);
            EXPECT_EQ(sound_->opens, 0);
        }
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
        ASSERT_TRUE(listener_.waitFor(stopped));
    }
    EXPECT_EQ(listener_.states(), (std::vector{transitioning, playing, ended, stopped}));
    EXPECT_EQ(listener_.frames().size(), 4u);
    std::lock_guard lock(sound_->mutex);
    EXPECT_FALSE(sound_->samples.empty());
}

TEST_F(ReaderPlaybackTest, PicturesFollowASlowSoundDevice) {
    {
        ReaderPlayback playback(clip("odd_426x240.avi"), options(), fakeDevice(sound_, &clock_, 0.5), clock_,
                                listener_);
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
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(isSolid(*frames[i], palette[i])) << i;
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
    EXPECT_TRUE(isSolid(*frames[1], palette[0]));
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
// playback ends stopped once it stops moving, and letting it go does not wait for a read that may never return.
// The worker it leaves behind stays inside Media Foundation until the process ends, so CTest runs this test in a
// process of its own.
TEST(ReaderLeftBehind, AFileCutOffEndsStoppedAndIsLetGoWithoutWaiting) {
    std::ifstream in(clipFolder() / "large_1280x720.avi", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.resize(bytes.size() / 2);
    const fs::path path =
        fs::temp_directory_path() / ("discmenu_mf_cut_" + std::to_string(GetCurrentProcessId()) + ".avi");
    std::ofstream(path, std::ios::binary) << bytes;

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
    EXPECT_EQ(listener->states().front(), transitioning);
    EXPECT_EQ(listener->states().back(), stopped);
    // Whatever the worker left behind does once its read returns, the listener is gone by then.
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

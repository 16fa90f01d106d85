#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "runtime/mediafoundation/media_reader.h"
#include "runtime/playback/player.h"
#include "runtime/playback/stall_watch.h"
#include "runtime/win32/wave_out_audio.h"
#include "tests/mediafoundation/clip_folder.h"
#include "tests/unit/player_fixtures.h"

namespace {

using rt::PlaybackOptions;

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

// Without a sound device the reader leaves the file's sound, interleaved with its pictures, unread, and the pictures
// play at true speed to the end.
TEST(MediaFoundationPlayback, WithoutASoundDeviceTheFilePlaysSilentlyAtTrueSpeed) {
    TestClock clock;
    RecordingListener listener(clock);
    PlaybackOptions options;
    options.videoArea = {797, 598};
    {
        ReaderPlayback playback(clip("odd_426x240.avi"), options, noDevice(), clock, listener);
        ASSERT_TRUE(listener.waitFor(stopped));
    }
    EXPECT_EQ(listener.states(), (std::vector{transitioning, playing, ended, stopped}));
    EXPECT_EQ(listener.frames().size(), 4u);
    EXPECT_NEAR(listener.timeOf(ended) - listener.timeOf(playing), 0.4, 0.02);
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

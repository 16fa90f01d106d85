// The Linux player made before its reader module has arrived: the reader's opener waits for the module, what the
// control asks for meanwhile is carried out as soon as it is there, a module that never comes or cannot be had ends
// the playback as a file that cannot be opened does, and the stall watch's one limit bounds the wait.
#include "runtime/linux/module_arrival.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/ffmpeg/reader_module.h"
#include "runtime/playback/player.h"
#include "runtime/playback/stall_watch.h"
#include "tests/unit/media_test_clips.h"
#include "tests/unit/player_fixtures.h"

namespace {

using rt::PlayState;
using rt::ffmpeg::ModuleArrival;
using rt::playback::StallWatch;
using namespace player_test;
namespace fs = std::filesystem;

class ModuleArrivalTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        clip_ = fs::temp_directory_path() / ("module-arrival-" + std::to_string(::getpid()) + ".avi");
        media_test::ClipPlan plan;
        plan.width = 64;
        plan.height = 48;
        plan.colours = std::vector<std::uint32_t>(20, 0x28A0DC);
        media_test::writeClip(clip_, plan);
    }
    static void TearDownTestSuite() { fs::remove(clip_); }

    // A player of the clip reading through the module once it arrives, as the Linux program makes it.
    std::unique_ptr<rt::playback::Player> makePlayer(ModuleArrival& arrival, RecordingListener& listener) {
        rt::PlaybackOptions options;
        options.videoArea = {320, 240};
        return std::make_unique<rt::playback::Player>(clip_.string(), options, askedFor(arrival.readerOpener()),
                                                      fakeDevice(sound_), clock_, listener);
    }

    // Whether the player's worker has asked for a reader: it then waits for the module until it arrives.
    bool asked() { return askedFuture_.wait_for(promptly) == std::future_status::ready; }

    // Waits until the listener has heard exactly `expected`.
    static void waitToHear(RecordingListener& listener, const std::vector<PlayState>& expected) {
        const auto deadline = std::chrono::steady_clock::now() + promptly;
        while (listener.states() != expected && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // The opener, telling asked() of the worker's first call.
    rt::playback::ReaderOpener askedFor(rt::playback::ReaderOpener open) {
        auto first = std::make_shared<FirstAsk>();
        askedFuture_ = first->told.get_future();
        return [open = std::move(open), first](const std::string& path, rt::playback::ShowingArea area,
                                               const rt::playback::StopQuery& stopAsked) {
            std::call_once(first->once, [&] { first->told.set_value(); });
            return open(path, area, stopAsked);
        };
    }
    struct FirstAsk {
        std::once_flag once;
        std::promise<void> told;
    };

    static inline fs::path clip_;
    TestClock clock_;
    std::shared_ptr<SoundRecord> sound_ = std::make_shared<SoundRecord>();
    std::future<void> askedFuture_;
};

struct CommandCase {
    const char* name;
    std::vector<std::string> before;  // the control's commands while the worker waits for the module
    std::vector<PlayState> heard;
};

TEST_F(ModuleArrivalTest, CommandsAskedForBeforeTheModuleArrivesAreCarriedOut) {
    const CommandCase cases[] = {
        {"nothing", {}, {transitioning, playing}},
        {"pause", {"pause"}, {transitioning, paused}},
        {"pause then play", {"pause", "play"}, {transitioning, paused, transitioning, playing}},
        {"stop", {"stop"}, {transitioning, stopped}},
        {"stop then pause", {"stop", "pause"}, {transitioning, stopped}},
        {"stop then play", {"stop", "play"}, {transitioning, stopped, transitioning, playing}},
        {"pause then stop", {"pause", "stop"}, {transitioning, stopped}},
    };
    // Held, the clock keeps the clip from playing through to its end while the states are compared.
    clock_.hold();
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleArrival arrival;
        RecordingListener listener(clock_);
        auto player = makePlayer(arrival, listener);
        ASSERT_TRUE(asked());
        for (const std::string& command : c.before) {
            if (command == "play") player->play();
            if (command == "pause") player->pause();
            if (command == "stop") player->stop();
        }
        arrival.arrive(discmenu_reader_module());
        waitToHear(listener, c.heard);
        // A play carried out shows the clip's first picture; a stop before the module came opens nothing.
        if (c.heard.back() == playing) {
            EXPECT_TRUE(listener.waitForFrames(1));
        }
        player.reset();
        EXPECT_EQ(listener.states(), c.heard);
        if (c.heard.back() == stopped) {
            EXPECT_TRUE(listener.frames().empty());
        }
    }
}

// No module (the system lacks FFmpeg's libraries) is a file that cannot be opened, whether the player asked before
// or after that was known, and playing again tries again.
TEST_F(ModuleArrivalTest, WithoutAModuleThePlayerReportsOpeningThenStopped) {
    for (const bool knownFirst : {false, true}) {
        SCOPED_TRACE(knownFirst ? "known before the player was made" : "known while the player waited");
        ModuleArrival arrival;
        RecordingListener listener(clock_);
        if (knownFirst) arrival.arrive(nullptr);
        auto player = makePlayer(arrival, listener);
        if (!knownFirst) {
            ASSERT_TRUE(asked());
            arrival.arrive(nullptr);
        }
        ASSERT_TRUE(listener.waitFor(stopped));
        player->play();
        ASSERT_TRUE(listener.waitFor(stopped, 2));
        player.reset();
        EXPECT_EQ(listener.states(), (std::vector<PlayState>{transitioning, stopped, transitioning, stopped}));
    }
}

// A module that never comes (its libraries on a stalled disc) is given up when the first picture's limit runs out on
// the player's clock, or when the control stops; either way the worker is back at once, not left behind.
TEST_F(ModuleArrivalTest, TheFirstPicturesLimitAndAStopEndTheWaitForAModuleThatNeverComes) {
    for (const bool byStop : {false, true}) {
        SCOPED_TRACE(byStop ? "a stop" : "the limit");
        const int leftBehind = rt::playback::Player::workersLeftBehind();
        ModuleArrival arrival;
        RecordingListener listener(clock_);
        auto player = makePlayer(arrival, listener);
        ASSERT_TRUE(asked());
        if (byStop)
            player->stop();
        else
            clock_.advance(StallWatch::firstPictureLimit + 1);
        waitToHear(listener, {transitioning, stopped});
        player.reset();
        EXPECT_EQ(listener.states(), (std::vector<PlayState>{transitioning, stopped}));
        EXPECT_EQ(rt::playback::Player::workersLeftBehind(), leftBehind);
    }
}

}  // namespace

// The player's playbacks while its decoder is still being loaded: what the player asked for in the meantime is what
// the real playback starts with, and a decoder that never comes ends the intro like a file that cannot be opened.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "runtime/playback/deferred_playback_factory.h"
#include "test_support.h"

namespace {

using rt::PlayState;
using test::ScriptedPlayback;

struct StateLog final : rt::PlaybackListener {
    std::vector<PlayState> states;
    void stateChanged(PlayState state) override { states.push_back(state); }
    void frameReady(std::shared_ptr<const rt::Image>) override {}
};

struct Deferred {
    rt::playback::DeferredPlaybackFactory deferred;
    ScriptedPlayback::Record record;
    StateLog log;
    int made = 0;

    rt::PlaybackFactory real() {
        return [this](const std::string& path, const rt::PlaybackOptions& options, rt::PlaybackListener& listener) {
            ++made;
            return ScriptedPlayback::factory(record)(path, options, listener);
        };
    }
    std::unique_ptr<rt::PlaybackControl> open() {
        rt::PlaybackOptions options;
        options.volume = 30;
        return deferred.factory()("/disc/velk.avi", options, log);
    }
};

struct WaitCase {
    const char* name;
    std::vector<std::string> before;    // the player's commands before the decoder arrives
    bool started;                       // whether the real playback is made
    std::vector<std::string> passedOn;  // what it is told right after being made
};

TEST(DeferredPlayback, TheRealPlaybackStartsInTheStateThePlayerLastAskedFor) {
    const WaitCase cases[] = {
        {"nothing", {}, true, {}},
        {"pause", {"pause"}, true, {"pause"}},
        {"pause then play", {"pause", "play"}, true, {}},
        {"stop", {"stop"}, false, {}},
        {"stop then pause", {"stop", "pause"}, false, {}},
        {"stop then play", {"stop", "play"}, true, {}},
        {"pause then stop", {"pause", "stop"}, false, {}},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Deferred d;
        auto playback = d.open();
        for (const std::string& command : c.before) {
            if (command == "play") playback->play();
            if (command == "pause") playback->pause();
            if (command == "stop") playback->stop();
        }
        EXPECT_EQ(d.made, 0);
        d.deferred.provide(d.real());
        EXPECT_EQ(d.made, c.started ? 1 : 0);
        if (c.started) {
            EXPECT_EQ(d.record.path, "/disc/velk.avi");
            EXPECT_EQ(d.record.options.volume, 30);
        }
        EXPECT_EQ(d.record.calls, c.passedOn);
        EXPECT_TRUE(d.log.states.empty());
        // What the real playback reports reaches the player.
        if (c.started) {
            d.record.listener->stateChanged(PlayState::paused);
            EXPECT_EQ(d.log.states, std::vector{PlayState::paused});
        }
    }
}

TEST(DeferredPlayback, OnceTheDecoderIsThereCommandsGoStraightThrough) {
    Deferred d;
    d.deferred.provide(d.real());
    d.deferred.provide({});  // only the first arrival counts
    auto playback = d.open();
    EXPECT_EQ(d.made, 1);
    playback->pause();
    playback->play();
    playback->stop();
    EXPECT_EQ(d.record.calls, (std::vector<std::string>{"pause", "play", "stop"}));
}

TEST(DeferredPlayback, WithoutADecoderThePlayerHearsOpeningThenStopped) {
    Deferred waiting, stoppedFirst, askedLater;
    auto waitingPlayback = waiting.open();
    auto stoppedPlayback = stoppedFirst.open();
    stoppedPlayback->stop();
    waiting.deferred.provide({});
    stoppedFirst.deferred.provide({});
    askedLater.deferred.provide({});
    auto laterPlayback = askedLater.open();

    const std::vector<PlayState> cannotOpen{PlayState::transitioning, PlayState::stopped};
    EXPECT_EQ(waiting.log.states, cannotOpen);
    EXPECT_TRUE(stoppedFirst.log.states.empty());
    EXPECT_EQ(askedLater.log.states, cannotOpen);
    // Playing again tries again, and fails the same way.
    stoppedPlayback->play();
    EXPECT_EQ(stoppedFirst.log.states, cannotOpen);
}

TEST(DeferredPlayback, ARealPlaybackThatCannotStartEndsAsStoppedToo) {
    Deferred failing;
    auto playback = failing.open();
    failing.deferred.provide([](const std::string&, const rt::PlaybackOptions&,
                                rt::PlaybackListener&) -> std::unique_ptr<rt::PlaybackControl> {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    EXPECT_EQ(failing.log.states, (std::vector<PlayState>{PlayState::transitioning, PlayState::stopped}));

    // A factory that goes away tells those still waiting that no decoder will come.
    StateLog waiting;
    std::unique_ptr<rt::PlaybackControl> orphan;
    {
        rt::playback::DeferredPlaybackFactory shortLived;
        orphan = shortLived.factory()("/disc/velk.avi", {}, waiting);
    }
    EXPECT_EQ(waiting.states, (std::vector<PlayState>{PlayState::transitioning, PlayState::stopped}));
}

TEST(DeferredPlayback, APlaybackLetGoOfBeforeTheDecoderComesIsForgotten) {
    Deferred d;
    d.open().reset();
    auto kept = d.open();
    d.deferred.provide(d.real());
    EXPECT_EQ(d.made, 1);
}

TEST(DeferredPlayback, TheDecoderMayArriveFromAnotherThreadWhileThePlayerIsBusy) {
    Deferred d;
    std::vector<std::unique_ptr<rt::PlaybackControl>> playbacks;
    for (int i = 0; i < 50; ++i) playbacks.push_back(d.open());
    std::thread loader([&] { d.deferred.provide(d.real()); });
    for (int i = 0; i < 50; ++i) {
        if (i % 2 == 0) playbacks[i].reset();
    }
    loader.join();
    auto last = d.open();
    EXPECT_GE(d.made, 26);
    EXPECT_LE(d.made, 51);
}

// The first picture's limit counts from the player's asking to play: a decoder that is late, or never comes, and a
// real playback that has shown nothing by then, end stopped; a missing file ends stopped without the decoder.
TEST(DeferredPlayback, TheFirstPicturesLimitCountsFromTheAskingToPlay) {
    using namespace std::chrono_literals;
    struct LimitCase {
        const char* name;
        bool decoderComes;
        bool fileIsThere;
    };
    const LimitCase cases[] = {
        {"the decoder never comes", false, true},
        {"the decoder comes but shows nothing", true, true},
        {"the file is missing", false, false},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPlayback::Record record;
        std::mutex mutex;
        std::condition_variable changed;
        struct : rt::PlaybackListener {
            std::mutex* mutex;
            std::condition_variable* changed;
            std::vector<PlayState> states;
            void stateChanged(PlayState state) override {
                std::lock_guard lock(*mutex);
                states.push_back(state);
                changed->notify_all();
            }
            void frameReady(std::shared_ptr<const rt::Image>) override {}
        } log;
        log.mutex = &mutex;
        log.changed = &changed;
        // A file that is missing must not wait out the limit; an hour stands for for ever.
        rt::playback::DeferredPlaybackFactory deferred([&](const std::string&) { return c.fileIsThere; },
                                                       c.fileIsThere ? 50ms : std::chrono::milliseconds(1h));
        auto playback = deferred.factory()("/disc/velk.avi", {}, log);
        if (c.decoderComes) deferred.provide(ScriptedPlayback::factory(record));
        std::unique_lock lock(mutex);
        ASSERT_TRUE(
            changed.wait_for(lock, 5s, [&] { return !log.states.empty() && log.states.back() == PlayState::stopped; }));
        EXPECT_EQ(log.states, (std::vector<PlayState>{PlayState::transitioning, PlayState::stopped}));
    }
}

// The threads of this process by id, with how often each has gone to sleep: the timing thread's sleeps show whether
// it wakes when nothing is due. Empty where the system does not list them.
std::map<std::string, long> sleepsByThread() {
    std::map<std::string, long> sleeps;
#ifdef __linux__
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                sleeps[task.path().filename().string()] = std::stol(line.substr(line.find(':') + 1));
        }
    }
#endif
    return sleeps;
}

// Once no first picture is awaited, the timing thread sleeps until it is needed again: it does not wake when the
// limit would have run out, which for a short intro is while its menu sits idle.
TEST(DeferredPlayback, TheTimingThreadDoesNotWakeForALimitThatNoLongerRuns) {
    using namespace std::chrono_literals;
    if (sleepsByThread().empty()) GTEST_SKIP() << "the system does not list this process's threads";
    struct EndCase {
        const char* name;
        void (*end)(rt::PlaybackControl& playback, rt::PlaybackListener& real);
    };
    const EndCase cases[] = {
        {"a picture came", [](rt::PlaybackControl&, rt::PlaybackListener& real) { real.frameReady(nullptr); }},
        {"playing began",
         [](rt::PlaybackControl&, rt::PlaybackListener& real) { real.stateChanged(PlayState::playing); }},
        {"the player paused", [](rt::PlaybackControl& playback, rt::PlaybackListener&) { playback.pause(); }},
        {"the player stopped", [](rt::PlaybackControl& playback, rt::PlaybackListener&) { playback.stop(); }},
    };
    // Long enough that a thread woken on a busy machine (a sanitizer build, tests run side by side) has gone back
    // to sleep well before its sleeps are counted.
    constexpr std::chrono::milliseconds limit = 3s;
    struct Running {
        std::unique_ptr<rt::playback::DeferredPlaybackFactory> deferred;
        ScriptedPlayback::Record record;
        StateLog log;
        std::unique_ptr<rt::PlaybackControl> playback;
        std::string timingThread;
    };
    // All cases at once, each factory's timing thread told apart by the thread it added.
    std::vector<Running> running(std::size(cases));
    for (Running& r : running) {
        const auto before = sleepsByThread();
        r.deferred = std::make_unique<rt::playback::DeferredPlaybackFactory>(
            rt::playback::DeferredPlaybackFactory::FileCheck{}, limit);
        for (const auto& [thread, sleeps] : sleepsByThread())
            if (!before.count(thread)) r.timingThread = thread;
        ASSERT_FALSE(r.timingThread.empty());
        r.deferred->provide(ScriptedPlayback::factory(r.record));
        r.playback = r.deferred->factory()("/disc/velk.avi", {}, r.log);
        ASSERT_NE(r.record.listener, nullptr);
    }
    // Each timing thread first settles into waiting for its limit, then hears of the change at once and goes back to
    // sleep; from then on nothing may wake it.
    const auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(limit / 4);
    for (std::size_t i = 0; i < std::size(cases); ++i) cases[i].end(*running[i].playback, *running[i].record.listener);
    std::this_thread::sleep_for(limit / 4);
    const auto settled = sleepsByThread();
    std::this_thread::sleep_until(started + limit + limit / 4);
    const auto later = sleepsByThread();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(later.at(running[i].timingThread), settled.at(running[i].timingThread));
        EXPECT_TRUE(running[i].log.states.empty() || running[i].log.states.back() != PlayState::stopped);
    }
}

// A real playback cut off by the limit is let go of on the timing thread, and until it is gone its worker may still
// report. A stand-in the player lets go of meanwhile waits for it, rather than being reported to after it is freed
// (which the sanitizer build shows).
TEST(DeferredPlayback, AStandInOutlivesTheRealPlaybackItsLimitCutOff) {
    using namespace std::chrono_literals;
    // Reports once more while it goes, as a worker still running would.
    struct SlowToGo final : rt::PlaybackControl {
        rt::PlaybackListener& listener;
        std::atomic<bool>& gone;
        SlowToGo(rt::PlaybackListener& listener, std::atomic<bool>& gone) : listener(listener), gone(gone) {}
        ~SlowToGo() override {
            std::this_thread::sleep_for(200ms);
            listener.stateChanged(PlayState::playing);
            gone = true;
        }
        void play() override {}
        void pause() override {}
        void stop() override {}
    };
    std::mutex mutex;
    std::condition_variable changed;
    bool stopped = false;
    struct : rt::PlaybackListener {
        std::function<void(PlayState)> heard;
        void stateChanged(PlayState state) override { heard(state); }
        void frameReady(std::shared_ptr<const rt::Image>) override {}
    } log;
    log.heard = [&](PlayState state) {
        std::lock_guard lock(mutex);
        stopped = stopped || state == PlayState::stopped;
        changed.notify_all();
    };
    std::atomic<bool> gone = false;
    rt::playback::DeferredPlaybackFactory deferred({}, 50ms);
    deferred.provide([&gone](const std::string&, const rt::PlaybackOptions&, rt::PlaybackListener& listener) {
        return std::make_unique<SlowToGo>(listener, gone);
    });
    auto playback = deferred.factory()("/disc/velk.avi", {}, log);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 5s, [&] { return stopped; }));
    }
    playback.reset();
    EXPECT_TRUE(gone) << "the stand-in went before the real playback that reports to it";
}

}  // namespace

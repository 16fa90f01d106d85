/*
 * Runs the playback host and its state machine without a decoder: a scripted session stands in for
 * the file, a hand-moved clock for time, and a recorder for the listener. The host calls back into
 * a function that runs the machine, and each opening makes a session that plays through its own
 * copy of the script. The tests post commands and wait for the recorder to see the resulting state
 * before they go on. Clock, recorder and script are shared by reference with the playback's
 * threads, so they must be declared before the playback and outlive it.
 */
#include "runtime/playback/play_state_machine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "runtime/playback/playback_host.h"

namespace {

using rt::PlayState;
using rt::playback::Command;
using rt::playback::PlaybackHost;
using rt::playback::PlaySession;
using namespace std::chrono_literals;

constexpr PlayState transitioning = PlayState::transitioning, playing = PlayState::playing, paused = PlayState::paused,
                    ended = PlayState::mediaEnded, stopped = PlayState::stopped;

// Time that moves only when the test says so; a sleep gives way after a moment of real time, as a decoder waiting
// for its next picture would.
class ManualClock final : public rt::Clock {
public:
    double now() override { return now_.load(); }
    // Ignores the time asked for: it waits at most 5 ms of real time, and returns false only when
    // interrupted.
    bool sleepUntil(double) override {
        std::unique_lock lock(mutex_);
        const bool interrupted = woken_.wait_for(lock, 5ms, [&] { return interrupted_; });
        // Clearing the flag makes one interrupt end one sleep. An interrupt that comes before the
        // sleep is not lost, because the flag is still set when the wait begins.
        interrupted_ = false;
        return !interrupted;
    }
    void interrupt() override {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
        woken_.notify_all();
    }
    // Wakes no sleeper, as each gives way by itself within 5 ms. The load and the store are
    // separate steps, so only one thread may move the clock; here it is the test's.
    void advance(double seconds) { now_ = now_.load() + seconds; }

private:
    std::atomic<double> now_{100.0};
    std::mutex mutex_;
    std::condition_variable woken_;
    bool interrupted_ = false;
};

// What the sessions of one playback did, and what each one's steps return; once a script runs out the session
// plays on without end.
struct Script {
    std::deque<PlaySession::Step> steps;
    bool throwAfterStart = false;
    // What the session answers when asked whether it has moved on; false makes it look stuck
    // although its steps still return.
    bool advances = true;
    std::optional<double> wakesAt;  // a picture decoded and due at this time on the clock
    // Atomic because sessions are opened and closed by the playback while the test reads the
    // counts. The plain fields above are set before the playback starts and left alone afterwards.
    std::atomic<int> opens{0};
    std::atomic<int> closes{0};
};

class ScriptedSession final : public PlaySession {
public:
    ScriptedSession(Script& script, rt::Clock& clock) : script_(script), clock_(clock) { ++script_.opens; }
    ~ScriptedSession() override { ++script_.closes; }
    Step step(const FrameSink&) override {
        // Throws on the step after the one that returned `started`, so the failure falls while
        // playing and not during opening.
        if (started_ && script_.throwAfterStart) throw std::runtime_error("decoder failed");
        Step step = Step::going;
        if (!steps_.empty()) {
            step = steps_.front();
            steps_.pop_front();
        }
        if (step == Step::started) started_ = true;
        // Takes a little real time, so that a script that has run out does not make the worker
        // spin on `going`.
        clock_.sleepUntil(clock_.now() + 0.1);
        return step;
    }
    bool started() const override { return started_; }
    bool advanced() const override { return script_.advances; }
    std::optional<double> scheduledWake() const override { return script_.wakesAt; }
    void pause() override {}
    void resume() override {}

private:
    Script& script_;
    rt::Clock& clock_;
    // A copy, so that a second opening begins the script again instead of finding it used up.
    std::deque<Step> steps_ = script_.steps;
    bool started_ = false;
};

class Recorder final : public rt::PlaybackListener {
public:
    void stateChanged(PlayState state) override {
        std::lock_guard lock(mutex_);
        states_.push_back(state);
        changed_.notify_all();
    }
    void frameReady(std::shared_ptr<const rt::Image>) override {}
    // Counts over the whole history, so a state reported earlier satisfies it at once. To wait for
    // playing after a pause, ask for 2 times. Gives false after five seconds.
    bool waitFor(PlayState state, int times = 1) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] { return std::count(states_.begin(), states_.end(), state) >= times; });
    }
    std::vector<PlayState> states() {
        std::lock_guard lock(mutex_);
        return states_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<PlayState> states_;
};

// A playback on the shared threads and state machine, each opening made from the script; null when `playable` is
// false.
std::unique_ptr<PlaybackHost> startPlayback(ManualClock& clock, Recorder& listener, Script& script,
                                            bool playable = true) {
    return std::make_unique<PlaybackHost>(clock, listener, [&script, &clock, playable](const auto& ports) {
        // The machine lives inside the callback and run() carries the whole playback, so the
        // opener may capture this function's variables by reference.
        rt::playback::PlayStateMachine machine(ports,
                                               [&](const rt::playback::CommandInbox&) -> std::unique_ptr<PlaySession> {
                                                   if (!playable) return nullptr;
                                                   return std::make_unique<ScriptedSession>(script, clock);
                                               });
        machine.run();
    });
}

struct RunCase {
    const char* name;
    bool playable;
    std::deque<PlaySession::Step> steps;
    bool throwAfterStart;
    // The complete sequence expected; a state reported twice or one too many fails the case.
    std::vector<PlayState> states;
};

class PlayStateMachineRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(PlayStateMachineRuns, ReportEachStateOnceAndAlwaysEndStopped) {
    const RunCase& c = GetParam();
    ManualClock clock;
    Recorder listener;
    Script script;
    script.steps = c.steps;
    script.throwAfterStart = c.throwAfterStart;
    {
        // The inner block destroys the playback before the comparisons, so that no report can
        // still arrive and an opened session has been closed. For a file that cannot be opened
        // both counts are 0.
        auto playback = startPlayback(clock, listener, script, c.playable);
        ASSERT_TRUE(listener.waitFor(stopped));
    }
    EXPECT_EQ(listener.states(), c.states);
    EXPECT_EQ(script.closes.load(), script.opens.load());
}

using Step = PlaySession::Step;
// Without a `started` step, playing is never reported, and only an `ended` step leads to
// mediaEnded; a failure goes straight from playing to stopped.
INSTANTIATE_TEST_SUITE_P(
    Files, PlayStateMachineRuns,
    ::testing::Values(RunCase{"Unopenable", false, {}, false, {transitioning, stopped}},
                      RunCase{
                          "DecodesToNothing", true, {Step::going, Step::unplayable}, false, {transitioning, stopped}},
                      RunCase{"PlaysToTheEnd",
                              true,
                              {Step::started, Step::going, Step::ended},
                              false,
                              {transitioning, playing, ended, stopped}},
                      RunCase{"FailsWhilePlaying", true, {Step::started}, true, {transitioning, playing, stopped}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayStateMachine, PauseHoldsStopClosesAndPlayOpensAgain) {
    ManualClock clock;
    Recorder listener;
    Script script;
    script.steps = {Step::started};
    auto playback = startPlayback(clock, listener, script);
    ASSERT_TRUE(listener.waitFor(playing));
    playback->post(Command::pause);
    ASSERT_TRUE(listener.waitFor(paused));
    playback->post(Command::play);
    ASSERT_TRUE(listener.waitFor(playing, 2));
    playback->post(Command::stop);
    ASSERT_TRUE(listener.waitFor(stopped));
    // Checked with no further wait, so the session has to be closed before stopped is reported.
    EXPECT_EQ(script.closes.load(), 1);
    playback->post(Command::stop);  // already stopped: nothing to report
    playback->post(Command::play);
    // The third playing, after the start and the resume. Play after a stop opens a new session,
    // hence the second transitioning in the list below, while play after a pause does not.
    ASSERT_TRUE(listener.waitFor(playing, 3));
    EXPECT_EQ(script.opens.load(), 2);
    // Destroying a playback that is still playing closes its session but reports no stopped, so
    // the list ends with playing.
    playback.reset();
    EXPECT_EQ(listener.states(),
              (std::vector{transitioning, playing, paused, playing, stopped, transitioning, playing}));
    EXPECT_EQ(script.closes.load(), 2);
}

// A playback that stops moving is ended by the watchdog once the playback clock passes the limit, and paused it is
// left alone.
TEST(PlaybackHost, ThePlaybackThatStopsMovingEndsStoppedButAPausedOneWaits) {
    ManualClock clock;
    Recorder listener;
    Script script;
    script.steps = {Step::started};
    script.advances = false;
    auto playback = startPlayback(clock, listener, script);
    ASSERT_TRUE(listener.waitFor(playing));
    playback->post(Command::pause);
    ASSERT_TRUE(listener.waitFor(paused));
    // Three limits pass while paused. The real sleep gives the watchdog time to act wrongly, since
    // there is no report to wait for when nothing should happen.
    clock.advance(rt::playback::StallWatch::progressLimit * 3);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(listener.states().back(), paused);

    playback->post(Command::play);
    ASSERT_TRUE(listener.waitFor(playing, 2));
    // Counted from the resume: the time spent paused must not have used up the limit, and one
    // second beyond it ends the playback without mediaEnded.
    clock.advance(rt::playback::StallWatch::progressLimit + 1);
    ASSERT_TRUE(listener.waitFor(stopped));
    EXPECT_EQ(listener.states(), (std::vector{transitioning, playing, paused, playing, stopped}));
    playback.reset();
    EXPECT_EQ(script.closes.load(), 1);
}

struct ScheduledWaitCase {
    const char* name;
    double dueIn;  // the decoded picture's time, after playing began
    double quiet;  // how long the clock then goes without progress
    bool stalls;
};

// A decoder asleep until a picture it holds is due keeps its own schedule, as a slideshow without sound does; only
// a wait far beyond any still scene (times that jump an hour) ends the playback.
TEST(PlaybackHost, AWaitForADecodedPictureIsNoStallUpToTheScheduledWaitLimit) {
    using rt::playback::StallWatch;
    // The limit for progress starts only when the picture is due: due in 6, the playback may be
    // quiet for 6 + progressLimit, and the case stops one second short. In the last case the wait
    // is credited only up to scheduledWaitLimit, so the playback ends although its picture is an
    // hour away.
    const ScheduledWaitCase cases[] = {
        {"a picture every six seconds", 6, 6 + StallWatch::progressLimit - 1, false},
        {"an eight-second still scene", 8, 8 + StallWatch::progressLimit - 1, false},
        {"times that jump an hour", 3600, StallWatch::scheduledWaitLimit + StallWatch::progressLimit + 1, true},
    };
    for (const ScheduledWaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        Recorder listener;
        Script script;
        script.steps = {Step::started};
        script.advances = false;
        // Taken before the playback starts; the clock stands still until the advance below, so
        // `dueIn` also counts from when playing began.
        script.wakesAt = clock.now() + c.dueIn;
        auto playback = startPlayback(clock, listener, script);
        ASSERT_TRUE(listener.waitFor(playing));
        clock.advance(c.quiet);
        if (c.stalls) {
            EXPECT_TRUE(listener.waitFor(stopped));
        } else {
            std::this_thread::sleep_for(300ms);
            EXPECT_EQ(listener.states().back(), playing);
        }
    }
}

}  // namespace

// The player's threads started ahead: a player made while no new thread may start (the system's loader busy mapping
// libraries) runs on threads started before, each task on the thread handed back for it, and the threads never handed
// out end with their owner. A system start stands in for the system's, counting the threads it is asked for.
#include "runtime/playback/ready_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <future>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "runtime/playback/player.h"
#include "tests/unit/player_fixtures.h"

namespace {

using rt::playback::Player;
using rt::playback::ReadyThreads;
using rt::playback::ThreadStart;
using namespace player_test;

// The system's thread start as the test sees it: it counts the threads started, those started while the loader is
// taken to be busy, and fails the one chosen (counting from 1) as a system with no thread to spare does.
struct SystemStart {
    std::atomic<bool> loaderBusy{false};
    std::atomic<int> started{0};
    std::atomic<int> startedWhileBusy{0};
    int failing = 0;

    ThreadStart start() {
        return [this](std::function<void()> task) {
            if (++started == failing) throw std::system_error(EAGAIN, std::generic_category());
            if (loaderBusy) ++startedWhileBusy;
            return std::thread(std::move(task));
        };
    }
};

// A file that cannot be opened: the worker reports opening then stopped, which shows that it ran.
std::unique_ptr<Player> playerOfNothing(TestClock& clock, RecordingListener& listener, const ThreadStart& threads) {
    return std::make_unique<Player>(
        "intro.avi", rt::PlaybackOptions{},
        [](const std::string&, rt::playback::ShowingArea, const rt::playback::StopQuery&) { return nullptr; }, nullptr,
        clock, listener, threads);
}

TEST(ReadyThreads, APlayerMadeWhileTheLoaderIsBusyStartsOnlyTheThreadsNotStartedAhead) {
    const struct {
        int ahead;
        int startedWhileBusy;
    } cases[] = {{Player::threadCount, 0}, {1, 1}, {0, Player::threadCount}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ahead);
        SystemStart system;
        ReadyThreads ready(c.ahead, system.start());
        EXPECT_EQ(system.started, c.ahead);
        system.loaderBusy = true;
        TestClock clock;
        RecordingListener listener(clock);
        auto player = playerOfNothing(clock, listener, ready.starter());
        EXPECT_TRUE(listener.waitFor(stopped));
        player.reset();
        EXPECT_EQ(listener.states(), (std::vector<rt::PlayState>{transitioning, stopped}));
        EXPECT_EQ(system.startedWhileBusy, c.startedWhileBusy);
    }
}

TEST(ReadyThreads, EachTaskRunsOnTheThreadHandedBackAndThoseNeverHandedOutEnd) {
    // More tasks than threads ahead, then none at all: every task runs once, on the thread it was handed back with,
    // and joining that thread waits for the task's end.
    for (const int tasks : {3, 1, 0}) {
        SCOPED_TRACE(tasks);
        SystemStart system;
        ThreadStart starter;
        {
            ReadyThreads ready(2, system.start());
            starter = ready.starter();
            for (int i = 0; i < tasks; ++i) {
                std::promise<void> release;
                std::promise<std::thread::id> ranOn;
                std::atomic<bool> finished{false};
                std::thread thread = starter([&] {
                    ranOn.set_value(std::this_thread::get_id());
                    release.get_future().wait();
                    finished = true;
                });
                ASSERT_TRUE(thread.joinable());
                EXPECT_EQ(ranOn.get_future().get(), thread.get_id());
                release.set_value();
                thread.join();
                EXPECT_TRUE(finished);
            }
            EXPECT_EQ(system.started, std::max(2, tasks));
        }
        // The owner is gone, its waiting threads ended: the starter, kept, starts each thread anew.
        std::atomic<bool> ran{false};
        starter([&] { ran = true; }).join();
        EXPECT_TRUE(ran);
        EXPECT_EQ(system.started, std::max(2, tasks) + 1);
    }
}

// A system with no thread to spare leaves fewer threads ahead, and the player starts the rest itself; a player whose
// own thread cannot start throws, having said nothing to its listener, so that its maker can treat the file as one
// that cannot be played.
TEST(ReadyThreads, AThreadThatCannotStartIsStartedLaterOrFailsThePlayerSilently) {
    const struct {
        const char* name;
        int ahead;
        int failing;
        bool playerMade;
    } cases[] = {
        {"the first ahead", 2, 1, true},
        {"the second ahead", 2, 2, true},
        {"the player's watchdog", 0, 1, false},
        {"the player's worker", 0, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SystemStart system;
        system.failing = c.failing;
        ReadyThreads ready(c.ahead, system.start());
        TestClock clock;
        RecordingListener listener(clock);
        if (c.playerMade) {
            auto player = playerOfNothing(clock, listener, ready.starter());
            EXPECT_TRUE(listener.waitFor(stopped));
        } else {
            EXPECT_THROW(playerOfNothing(clock, listener, ready.starter()), std::system_error);
            EXPECT_TRUE(listener.states().empty());
        }
    }
}

}  // namespace

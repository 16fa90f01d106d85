// The signals that end the program reach its one watcher whichever thread the kernel picks, and
// only once the program has said what to do with them.
#include "runtime/posix/quit_signals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Threads made before the watcher would take the signals themselves, and die of them; the tests
// need to be the process's only thread, as the program's start is.
bool onlyThread() {
    std::size_t threads = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++threads;
    return threads == 1;
}

class QuitSignals : public ::testing::Test {
protected:
    void SetUp() override {
        if (!onlyThread()) GTEST_SKIP() << "other threads already run in this process";
    }
};

// Waits for `done` without ever asserting a time, beyond a bound that only catches a hang.
bool eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    return done();
}

TEST_F(QuitSignals, EachEndingSignalReachesTheHandlerWhileOtherThreadsRun) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        std::atomic<int> calls{0};
        rt::posix::QuitSignals signals;
        signals.setHandler([&] { ++calls; });
        // Threads made afterwards, as the player's and the sound library's are, leave the signal
        // to the watcher: none of them can swallow it.
        std::atomic<bool> busy{true};
        std::thread worker([&] {
            while (busy) std::this_thread::sleep_for(1ms);
        });
        ASSERT_EQ(::kill(::getpid(), signal), 0);
        EXPECT_TRUE(eventually([&] { return calls == 1; }));
        busy = false;
        worker.join();
        signals.setHandler({});
    }
}

TEST_F(QuitSignals, ASignalBeforeTheHandlerIsPassedOnWhenItIsSet) {
    rt::posix::QuitSignals signals;
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    std::this_thread::sleep_for(50ms);
    std::atomic<int> calls{0};
    signals.setHandler([&] { ++calls; });
    EXPECT_TRUE(eventually([&] { return calls == 1; }));
    signals.setHandler({});
}

TEST_F(QuitSignals, AHangUpIgnoredAtStartStaysIgnored) {
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &previous), 0);
    std::atomic<int> calls{0};
    {
        rt::posix::QuitSignals signals;
        signals.setHandler([&] { ++calls; });
        ASSERT_EQ(::kill(::getpid(), SIGHUP), 0);
        std::this_thread::sleep_for(200ms);
        signals.setHandler({});
    }
    EXPECT_EQ(calls, 0);
    ::sigaction(SIGHUP, &previous, nullptr);
}

}  // namespace

namespace {

// When the orderly end does not come, say because the main thread waits on a dead network share,
// a second signal ends the process at once.
TEST_F(QuitSignals, ASecondSignalEndsTheProcessAtOnce) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rt::posix::QuitSignals signals;
        std::atomic<bool> first{false};
        signals.setHandler([&] { first = true; });
        ::kill(::getpid(), SIGTERM);
        // Signals of one kind do not queue: the second is sent once the first has been taken.
        while (!first) std::this_thread::sleep_for(1ms);
        ::kill(::getpid(), SIGTERM);
        // Only the second signal can end this wait.
        for (;;) ::pause();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
}

}  // namespace

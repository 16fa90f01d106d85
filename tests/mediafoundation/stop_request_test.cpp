// How the Media Foundation reader gives up when the player asks it to stop: its waits for Media Foundation's
// asynchronous calls, and an opening that never ends.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "runtime/mediafoundation/media_reader.h"
#include "runtime/mediafoundation/pending_call.h"
#include "tests/mediafoundation/clip_folder.h"
#include "tests/unit/player_fixtures.h"

namespace {

using namespace std::chrono_literals;
using rt::mediafoundation::PendingCall;
namespace fs = std::filesystem;

const rt::playback::StopQuery neverStop = [] { return false; };
const rt::playback::StopQuery stopNow = [] { return true; };

TEST(PendingCall, AResultThatCameIsTakenEvenWhenAStopIsAsked) {
    PendingCall<int> call;
    EXPECT_TRUE(call.complete(7));
    EXPECT_EQ(call.wait(stopNow), 7);
    // And the next call's result is waited for afresh.
    EXPECT_TRUE(call.complete(8));
    EXPECT_EQ(call.wait(neverStop), 8);
}

TEST(PendingCall, AWaitForACallThatNeverCompletesEndsWhenAStopIsAsked) {
    PendingCall<int> call;
    EXPECT_EQ(call.wait(stopNow), std::nullopt);
    // A stop asked while waiting.
    std::atomic<bool> asked = false;
    std::thread asker([&] {
        std::this_thread::sleep_for(50ms);
        asked = true;
    });
    EXPECT_EQ(call.wait([&] { return asked.load(); }), std::nullopt);
    asker.join();
}

TEST(PendingCall, AResultFromAnotherThreadEndsTheWait) {
    PendingCall<int> call;
    std::thread completer([&] {
        std::this_thread::sleep_for(50ms);
        call.complete(3);
    });
    EXPECT_EQ(call.wait(neverStop), 3);
    completer.join();
}

// Whoever gives a call up disposes of a result that came just before; one that comes later is refused, for its
// completer to dispose of.
TEST(PendingCall, AnAbandonedCallHandsItsResultToWhoeverHasItLast) {
    PendingCall<int> before;
    before.complete(1);
    EXPECT_EQ(before.abandon(), 1);
    PendingCall<int> after;
    EXPECT_EQ(after.abandon(), std::nullopt);
    EXPECT_FALSE(after.complete(2));
    EXPECT_EQ(after.wait(stopNow), std::nullopt);
}

// Wine's source resolver never finishes opening an AVI cut off in the middle. Whatever a system does with one, the
// opening gives up once a stop is asked, and returns no reader. What Wine's thread does afterwards is its own: the
// tests of this suite run in a process of their own (see CMakeLists.txt).
TEST(StalledOpening, GivesUpWhenAStopIsAsked) {
    const fs::path path = writeHalfOf("large_1280x720.avi", "discmenu_mf_cut_open");
    auto asked = std::make_shared<std::atomic<bool>>(false);
    auto opened = std::make_shared<std::promise<bool>>();
    std::future<bool> result = opened->get_future();
    // Detached, so that a reader that ignores the stop fails the test rather than hanging it.
    std::thread([opened, asked, utf8 = utf8(path)] {
        auto reader = rt::mediafoundation::mediaReaderOpener()(utf8, {}, [asked] { return asked->load(); });
        opened->set_value(reader != nullptr);
    }).detach();
    // Opening a whole file takes far less than this; the cut one is still being opened.
    if (result.wait_for(500ms) == std::future_status::ready) GTEST_SKIP() << "this system opens the cut file at once";
    *asked = true;
    ASSERT_EQ(result.wait_for(player_test::promptly), std::future_status::ready) << "the opening ignored the stop";
    EXPECT_FALSE(result.get());
    std::error_code ignored;
    fs::remove(path, ignored);
}

}  // namespace

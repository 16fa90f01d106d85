// The reader module the Linux program carries inside itself: it loads beside the program and reads for the
// program's player, and a damaged copy leaves the program without a player instead of taking it down.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/linux/reader_module_loader.h"
#include "runtime/playback/player.h"
#include "tests/host/host_backend.h"
#include "tests/unit/media_test_clips.h"

namespace {

using rt::PlayState;
using rt::ffmpeg::ReaderModuleLoader;
using namespace std::chrono_literals;

// Loads the module as the program does, asking for it as the player's opener does.
const discmenu_reader_calls* loadAndWait(std::span<const std::uint8_t> compressed) {
    ReaderModuleLoader loader(compressed);
    const auto gaveUp = std::chrono::steady_clock::now() + 30s;
    const discmenu_reader_calls* module = loader.module([&] { return std::chrono::steady_clock::now() > gaveUp; });
    EXPECT_LT(std::chrono::steady_clock::now(), gaveUp);
    // The loader's thread ends just after handing the module over.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (loader.stillLoading() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(loader.stillLoading());
    return module;
}

class Watcher final : public rt::PlaybackListener {
public:
    void stateChanged(PlayState state) override {
        std::lock_guard lock(mutex_);
        // States are added, not overwritten, so one that lasts only a moment is still found by a
        // later wait.
        states_.push_back(state);
        changed_.notify_all();
    }
    void frameReady(std::shared_ptr<const rt::Image> frame) override {
        std::lock_guard lock(mutex_);
        // Later frames are dropped; the test needs only the first.
        if (!first_) first_ = std::move(frame);
        changed_.notify_all();
    }
    // Looks through all states so far, so it is true at once for one already passed, and false
    // after ten seconds without it.
    bool waitFor(PlayState state) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s,
                                 [&] { return std::find(states_.begin(), states_.end(), state) != states_.end(); });
    }
    // Gives null if no frame comes in ten seconds. The returned copy keeps the frame alive after
    // the lock is released.
    std::shared_ptr<const rt::Image> firstFrame() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 10s, [&] { return first_ != nullptr; });
        return first_;
    }

private:
    // Guards both the states and the frame, which the player reports while the test's thread
    // waits.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<PlayState> states_;
    std::shared_ptr<const rt::Image> first_;
};

TEST(ReaderModule, TheBuiltInModuleLoadsAndPlaysThroughTheProgramsBackend) {
    // The player is made before the module is loaded, as the program makes it.
    ReaderModuleLoader loader(rt::ffmpeg::builtInReaderModule());
    const auto clip = std::filesystem::temp_directory_path() / ("module-clip-" + std::to_string(::getpid()) + ".avi");
    media_test::ClipPlan plan;
    plan.width = 64;
    plan.height = 48;
    plan.colours = {0x28A0DC, 0x28A0DC, 0x28A0DC};
    media_test::writeClip(clip, plan);

    test::HostBackend backend;
    Watcher watcher;
    // Other tests of this process may have let a stuck worker go on purpose.
    const int leftBefore = rt::playback::Player::workersLeftBehind();
    rt::PlaybackOptions options;
    options.videoArea = {320, 240};
    {
        rt::playback::Player playback(
            clip.string(), options, loader.readerOpener(),
            [&backend](int rate, int channels) { return backend.openAudio(rate, channels); }, backend.clock(), watcher);
        EXPECT_TRUE(watcher.waitFor(PlayState::playing));
        const auto frame = watcher.firstFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->width, 64);
        EXPECT_EQ(frame->height, 48);
        playback.stop();
    }
    EXPECT_EQ(rt::playback::Player::workersLeftBehind(), leftBefore);
    std::filesystem::remove(clip);
}

// How many of this process's mappings are of a reader module's file.
int readerModuleMappings() {
    std::ifstream maps("/proc/self/maps");
    int count = 0;
    for (std::string line; std::getline(maps, line);) count += line.find("discmenu-reader") != std::string::npos;
    return count;
}

// The loader maps FFmpeg's libraries as soon as the module's file is unpacked, without waiting for a reader to be
// asked for, so that the mapping overlaps the window's set-up; once it is done the module is there for the asking.
TEST(ReaderModule, TheLoaderMapsTheModuleWithoutWaitingToBeAsked) {
    const int before = readerModuleMappings();
    ReaderModuleLoader loader(rt::ffmpeg::builtInReaderModule());
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (loader.stillLoading() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(loader.stillLoading());
    EXPECT_GT(readerModuleMappings(), before);
    EXPECT_NE(loader.module([] { return true; }), nullptr) << "the module was not there once the loader was done";
}

TEST(ReaderModule, ADamagedModuleLeavesTheProgramWithoutAPlayer) {
    const auto whole = rt::ffmpeg::builtInReaderModule();
    const std::vector<std::uint8_t> notXz = {'E', 'L', 'F', 0, 1, 2, 3};
    std::vector<std::uint8_t> flipped(whole.begin(), whole.end());
    flipped[flipped.size() / 2] ^= 0xFF;
    const struct {
        const char* name;
        std::span<const std::uint8_t> bytes;
    } cases[] = {
        {"nothing", {}},
        {"not xz data", notXz},
        {"cut short", whole.first(whole.size() / 2)},
        {"a byte changed", flipped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadAndWait(c.bytes), nullptr);
    }
}

}  // namespace

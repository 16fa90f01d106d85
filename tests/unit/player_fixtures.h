// What the player's tests put around a player, whichever reader it has: a clock the test drives, fake sound devices
// that record what they are given, and a listener that records what the player reports. Standard C++ only, so that
// the same fixtures serve the Linux and the Windows builds.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "runtime/playback/player.h"

namespace player_test {

using namespace std::chrono_literals;

// Generous real-time bound for anything that must happen "promptly"; the virtual clock makes playing itself instant.
inline constexpr auto promptly = 5s;

inline constexpr rt::PlayState transitioning = rt::PlayState::transitioning, playing = rt::PlayState::playing,
                               paused = rt::PlayState::paused, ended = rt::PlayState::mediaEnded,
                               stopped = rt::PlayState::stopped;

// A clock under the test's control. Running, a sleep jumps straight to its deadline, so a file plays in no real time
// yet every picture is delivered at its own moment on this clock. Held, sleepers wait for advance(), so a test can
// act while the player is mid-file.
class TestClock final : public rt::Clock {
public:
    double now() override {
        std::lock_guard lock(mutex_);
        return now_;
    }
    bool sleepUntil(double deadline) override {
        std::unique_lock lock(mutex_);
        while (!interrupted_ && !running_ && now_ < deadline) {
            asleepSince_ = advances_;
            changed_.notify_all();
            changed_.wait(lock);
        }
        asleepSince_ = -1;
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
        ++advances_;
        changed_.notify_all();
    }
    // Held, waits until the worker sleeps on the clock as it stands since the last advance(): it has done all it can
    // until the clock moves.
    bool waitUntilAsleep() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, promptly, [&] { return asleepSince_ == advances_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    double now_ = 100.0;
    bool running_ = true;
    bool interrupted_ = false;
    int advances_ = 0;
    int asleepSince_ = -1;
};

// ---- Sound devices

// What the fake devices saw; shared so the test can read it after the player has closed them.
struct SoundRecord {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::int16_t> samples;
    int opens = 0;
    int closes = 0;
    int askedRate = 0;  // what the player asked the last device to open with
    int askedChannels = 0;
    bool paused = false;
    int clears = 0;

    bool waitUntilClosed() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, promptly, [&] { return opens > 0 && closes == opens; });
    }
    // Sound is handed over only once the clock runs.
    bool waitUntilHeard() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, promptly, [&] { return !samples.empty(); });
    }
};

// How a fake device behaves. By default it opens as asked and reports every sample played at once, like a sink with
// no hardware behind it.
struct DeviceTraits {
    int fixedRate = 0;  // above 0, the device opens at this rate whatever is asked, as one fixed by its hardware
    rt::Clock* pace =
        nullptr;  // given, samples play at `speed` times the sample rate on this clock, as on a real device
    double speed = 1.0;
};

// A sound output that records what it is given in a SoundRecord.
class FakeSoundOutput final : public rt::AudioOutput {
public:
    FakeSoundOutput(std::shared_ptr<SoundRecord> record, int rate, int channels, DeviceTraits traits = {})
        : record_(std::move(record)), rate_(rate), channels_(channels), traits_(traits) {}
    ~FakeSoundOutput() override {
        std::lock_guard lock(record_->mutex);
        ++record_->closes;
        record_->changed.notify_all();
    }
    int sampleRate() const override { return rate_; }
    int channels() const override { return channels_; }
    void queue(std::span<const std::int16_t> interleaved) override {
        std::lock_guard lock(record_->mutex);
        if (traits_.pace && handed_ == 0) started_ = traits_.pace->now();
        record_->samples.insert(record_->samples.end(), interleaved.begin(), interleaved.end());
        handed_ += static_cast<std::int64_t>(interleaved.size()) / channels_;
        record_->changed.notify_all();
    }
    std::int64_t framesQueued() const override { return handed_ - framesPlayed(); }
    std::int64_t framesPlayed() const override {
        if (!traits_.pace || handed_ == 0) return handed_;
        const auto played = static_cast<std::int64_t>((traits_.pace->now() - started_) * rate_ * traits_.speed);
        return std::min(handed_, played);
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
    DeviceTraits traits_;
    std::int64_t handed_ = 0;
    double started_ = 0;
};

// Opens a FakeSoundOutput every time it is asked.
inline rt::playback::SoundOpener fakeDevice(const std::shared_ptr<SoundRecord>& record, DeviceTraits traits = {}) {
    return [record, traits](int rate, int channels) -> std::unique_ptr<rt::AudioOutput> {
        {
            std::lock_guard lock(record->mutex);
            ++record->opens;
            record->askedRate = rate;
            record->askedChannels = channels;
        }
        return std::make_unique<FakeSoundOutput>(record, traits.fixedRate > 0 ? traits.fixedRate : rate, channels,
                                                 traits);
    };
}

// A device that never opens; given a record, the attempts count in its opens.
inline rt::playback::SoundOpener noDevice(std::shared_ptr<SoundRecord> record = nullptr) {
    return [record](int, int) -> std::unique_ptr<rt::AudioOutput> {
        if (record) {
            std::lock_guard lock(record->mutex);
            ++record->opens;
        }
        return nullptr;
    };
}

// A sound device that opens only when the test says so, like one whose sound server is slow to answer. It gives up
// waiting on its own, so that a failing test cannot hang.
class SlowDevice {
public:
    explicit SlowDevice(rt::playback::SoundOpener device) : state_(std::make_shared<State>()) {
        state_->device = std::move(device);
    }
    ~SlowDevice() { release(); }

    rt::playback::SoundOpener opener() const {
        return [state = state_](int rate, int channels) {
            {
                std::unique_lock lock(state->mutex);
                state->opening = true;
                state->changed.notify_all();
                state->changed.wait_for(lock, 2 * promptly, [&] { return state->released; });
            }
            return state->device(rate, channels);
        };
    }
    bool waitUntilOpening() {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, promptly, [&] { return state_->opening; });
    }
    void release() {
        std::lock_guard lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
    }

private:
    struct State {
        rt::playback::SoundOpener device;
        std::mutex mutex;
        std::condition_variable changed;
        bool opening = false;
        bool released = false;
    };
    std::shared_ptr<State> state_;
};

// ---- The listener

struct Shown {
    std::shared_ptr<const rt::Image> image;
    double at;
};

// Records every notification with the clock's time, lets the test wait for one, and counts any that arrive once the
// test has declared the player gone.
class RecordingListener final : public rt::PlaybackListener {
public:
    explicit RecordingListener(rt::Clock& clock) : clock_(clock) {}

    void stateChanged(rt::PlayState state) override {
        const double at = clock_.now();
        std::lock_guard lock(mutex_);
        if (gone_) ++afterGone_;
        states_.push_back(state);
        stateTimes_.push_back(at);
        changed_.notify_all();
    }
    void frameReady(std::shared_ptr<const rt::Image> frame) override {
        const double at = clock_.now();
        std::lock_guard lock(mutex_);
        if (gone_) ++afterGone_;
        frames_.push_back({std::move(frame), at});
        changed_.notify_all();
    }

    // Waits until `state` has been reported `times` times.
    bool waitFor(rt::PlayState state, int times = 1) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, promptly,
                                 [&] { return std::count(states_.begin(), states_.end(), state) >= times; });
    }
    bool waitForFrames(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, promptly, [&] { return frames_.size() >= count; });
    }
    std::vector<rt::PlayState> states() {
        std::lock_guard lock(mutex_);
        return states_;
    }
    rt::PlayState last() {
        std::lock_guard lock(mutex_);
        return states_.empty() ? rt::PlayState::undefined : states_.back();
    }
    // When `state` was reported for the `occurrence`th time; NaN if it was not.
    double timeOf(rt::PlayState state, int occurrence = 1) {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < states_.size(); ++i)
            if (states_[i] == state && --occurrence == 0) return stateTimes_[i];
        return NAN;
    }
    std::vector<Shown> frames() {
        std::lock_guard lock(mutex_);
        return frames_;
    }
    std::vector<double> frameTimes() {
        std::lock_guard lock(mutex_);
        std::vector<double> times;
        for (const Shown& shown : frames_) times.push_back(shown.at);
        return times;
    }
    void playerGone() {
        std::lock_guard lock(mutex_);
        gone_ = true;
    }
    int notificationsAfterGone() {
        std::lock_guard lock(mutex_);
        return afterGone_;
    }

private:
    rt::Clock& clock_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<rt::PlayState> states_;
    std::vector<double> stateTimes_;
    std::vector<Shown> frames_;
    bool gone_ = false;
    int afterGone_ = 0;
};

// Every pixel of a solid picture within `tolerance` of `expected` on each channel, and the unused byte zero.
inline ::testing::AssertionResult isSolid(const rt::Image& image, std::uint32_t expected, int tolerance = 6) {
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

}  // namespace player_test

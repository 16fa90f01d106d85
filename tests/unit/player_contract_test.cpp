// The player every platform shares, over a scripted reader: what the worker reports, when pictures reach the
// screen, what the sound device is given, and how the commands, the watchdog and the destructor behave. No
// decoding library is involved; each platform's reader only has to keep the Reader contract for all of this to hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/playback/player.h"
#include "runtime/playback/stall_watch.h"
#include "tests/unit/player_fixtures.h"

namespace {

using rt::PlaybackOptions;
using rt::PlayState;
using rt::playback::Player;
using rt::playback::Reader;
using rt::playback::ReaderOpener;
using rt::playback::SoundOpener;
using rt::playback::StallWatch;
using namespace std::chrono_literals;
using namespace player_test;

// Real time long enough for the worker and the watchdog (which looks every tenth of a second) to act on something.
constexpr auto aMoment = 300ms;
// Media and wall times pass through additions and subtractions; this is far below anything a viewer could see.
constexpr double exact = 1e-4;

// ---- The scripted file

struct Picture {
    double time;
    double duration;
    double decodeCost = 0;  // clock time its decoding takes
};

struct SoundChunk {
    std::vector<std::int16_t> samples;  // interleaved, in the file's own format
    double time;
};

struct FileScript {
    Reader::Facts facts;
    std::vector<Picture> pictures;
    std::vector<SoundChunk> sound;
    bool laterForever = false;  // every read answers `later`, from the given picture on
    std::size_t laterFrom = 0;  // with laterForever: pictures read before it starts
    int throwAtPicture = -1;    // the read of this picture throws
    bool canRewind = true;
    bool soundWaitsForPictures = false;  // sound lies in the file after the picture at its end, as interleaved
};

// What the readers of one playback were asked; read by the test while the worker uses the reader.
struct ReaderLog {
    std::mutex mutex;
    std::condition_variable changed;
    int opens = 0;
    int closes = 0;
    int rewinds = 0;
    int soundDrops = 0;
    int pictureReads = 0;
    int laterSoundAnswers = 0;
    int openings = 0;                    // the times a reader was asked to open, whether it did or not
    std::vector<std::size_t> converted;  // the pictures heldPicture() was asked for, by index
    bool gateOpen = true;                // closed, every read answers `later`

    void openGate() {
        std::lock_guard lock(mutex);
        gateOpen = true;
        changed.notify_all();
    }
    bool waitForOpening() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, promptly, [&] { return openings > 0; });
    }
    bool waitForReads(int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, promptly, [&] { return pictureReads >= count; });
    }
    bool waitUntilClosed() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, promptly, [&] { return closes == opens; });
    }
};

// A picture's pixels carry its index, so that the listener can tell which one it was given.
std::size_t indexOf(const rt::Image& image) { return image.pixels.at(0) - 1; }

class ScriptedReader final : public Reader {
public:
    ScriptedReader(FileScript script, std::shared_ptr<ReaderLog> log, TestClock& clock)
        : script_(std::move(script)), log_(std::move(log)), clock_(clock) {
        std::lock_guard lock(log_->mutex);
        ++log_->opens;
    }
    ~ScriptedReader() override {
        std::lock_guard lock(log_->mutex);
        ++log_->closes;
        log_->changed.notify_all();
    }

    Facts facts() const override { return script_.facts; }

    Next nextPicture(double& time, double& duration) override {
        {
            std::lock_guard lock(log_->mutex);
            ++log_->pictureReads;
            log_->changed.notify_all();
            if (!log_->gateOpen) return Next::later;
        }
        if (script_.laterForever && nextPicture_ >= script_.laterFrom) return Next::later;
        if (static_cast<int>(nextPicture_) == script_.throwAtPicture) throw std::runtime_error("corrupt picture");
        if (nextPicture_ >= script_.pictures.size()) return Next::finished;
        const Picture& picture = script_.pictures[nextPicture_];
        if (picture.decodeCost > 0) clock_.advance(picture.decodeCost);
        time = picture.time;
        duration = picture.duration;
        held_ = nextPicture_++;
        return Next::frame;
    }

    std::shared_ptr<const rt::Image> heldPicture() override {
        {
            std::lock_guard lock(log_->mutex);
            log_->converted.push_back(held_);
        }
        return std::make_shared<rt::Image>(2, 2, static_cast<std::uint32_t>(held_ + 1));
    }

    // Like a reader without a resampler: only the file's own format.
    bool deliverSoundAs(int rate, int channels) override {
        return rate == script_.facts.soundRate && channels == script_.facts.soundChannels;
    }

    Next nextSound(std::vector<std::int16_t>& samples, double& time) override {
        bool blocked = false;
        if (script_.soundWaitsForPictures && nextSound_ < script_.sound.size() &&
            nextPicture_ < script_.pictures.size()) {
            const SoundChunk& chunk = script_.sound[nextSound_];
            const double end = chunk.time + static_cast<double>(chunk.samples.size()) /
                                                (script_.facts.soundRate * script_.facts.soundChannels);
            blocked = nextPicture_ == 0 || end > script_.pictures[nextPicture_ - 1].time + 1e-9;
        }
        const bool stuck = script_.laterForever && nextPicture_ >= script_.laterFrom;
        {
            std::lock_guard lock(log_->mutex);
            if (blocked || stuck || !log_->gateOpen) {
                ++log_->laterSoundAnswers;
                return Next::later;
            }
        }
        if (nextSound_ >= script_.sound.size()) return Next::finished;
        samples = script_.sound[nextSound_].samples;
        time = script_.sound[nextSound_].time;
        ++nextSound_;
        return Next::frame;
    }

    void dropSound() override {
        std::lock_guard lock(log_->mutex);
        ++log_->soundDrops;
    }

    bool rewind() override {
        {
            std::lock_guard lock(log_->mutex);
            ++log_->rewinds;
        }
        if (!script_.canRewind) return false;
        nextPicture_ = nextSound_ = 0;
        return true;
    }

private:
    const FileScript script_;
    std::shared_ptr<ReaderLog> log_;
    TestClock& clock_;
    std::size_t nextPicture_ = 0;
    std::size_t nextSound_ = 0;
    std::size_t held_ = 0;
};

ReaderOpener scripted(const FileScript& script, const std::shared_ptr<ReaderLog>& log, TestClock& clock) {
    return [script, log, &clock](const std::string&, rt::playback::ShowingArea, const rt::playback::StopQuery&) {
        return std::make_unique<ScriptedReader>(script, log, clock);
    };
}

// Opens as a reader on a slow disc does: the first opening goes on until the player asks it to stop, and then it has
// opened after all. Later ones open at once. It gives up waiting on its own, so that a failing test cannot hang.
ReaderOpener openingUntilStopped(const FileScript& script, const std::shared_ptr<ReaderLog>& log, TestClock& clock) {
    return
        [script, log, &clock](const std::string&, rt::playback::ShowingArea, const rt::playback::StopQuery& stopAsked) {
            bool first = false;
            {
                std::lock_guard lock(log->mutex);
                first = ++log->openings == 1;
                log->changed.notify_all();
            }
            const auto until = std::chrono::steady_clock::now() + 2 * promptly;
            while (first && !stopAsked() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return std::make_unique<ScriptedReader>(script, log, clock);
        };
}

// `count` pictures, one every `spacing` seconds from 0, each lasting until the next.
std::vector<Picture> picturesEvery(double spacing, std::size_t count) {
    std::vector<Picture> pictures;
    for (std::size_t i = 0; i < count; ++i) pictures.push_back({static_cast<double>(i) * spacing, spacing});
    return pictures;
}

FileScript pictureFile(std::vector<Picture> pictures) {
    FileScript script;
    script.facts.hasPictures = true;
    script.pictures = std::move(pictures);
    return script;
}

constexpr int soundRate = 8000;

// Mono sound in tenth-of-a-second chunks from `from` to `to`, each sample taken from `pattern` in turn.
std::vector<SoundChunk> soundChunks(double from, double to, const std::vector<std::int16_t>& pattern = {1000}) {
    std::vector<SoundChunk> chunks;
    const int perChunk = soundRate / 10;
    for (double at = from; at < to - 1e-9; at += 0.1) {
        SoundChunk chunk{{}, at};
        for (int i = 0; i < perChunk; ++i)
            chunk.samples.push_back(pattern[static_cast<std::size_t>(i) % pattern.size()]);
        chunks.push_back(std::move(chunk));
    }
    return chunks;
}

FileScript withSound(FileScript script, std::vector<SoundChunk> sound) {
    script.facts.hasSound = true;
    script.facts.soundRate = soundRate;
    script.facts.soundChannels = 1;
    script.sound = std::move(sound);
    return script;
}

FileScript soundFile(std::vector<SoundChunk> sound) { return withSound(FileScript{}, std::move(sound)); }

// ---- The listener

// The pictures the listener was given, by the index each carries.
std::vector<std::size_t> shownIndices(RecordingListener& listener) {
    std::vector<std::size_t> indices;
    for (const Shown& shown : listener.frames()) indices.push_back(indexOf(*shown.image));
    return indices;
}

std::vector<std::size_t> upTo(std::size_t count) {
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < count; ++i) indices.push_back(i);
    return indices;
}

// The cases of the tables below print as their names.
template <typename Run>
requires requires(const Run& run) { std::string(run.name); }
void PrintTo(const Run& run, std::ostream* out) { *out << run.name; }

// One playback of a scripted file: the clock, the reader's log, the device's record and the listener.
class PlayerContract : public ::testing::Test {
protected:
    std::unique_ptr<Player> start(const FileScript& script, SoundOpener sound = nullptr, PlaybackOptions options = {}) {
        return startWith(scripted(script, log, clock), std::move(sound), options);
    }
    std::unique_ptr<Player> startWith(ReaderOpener reader, SoundOpener sound = nullptr, PlaybackOptions options = {}) {
        return std::make_unique<Player>("intro.avi", options, std::move(reader), std::move(sound), clock, listener);
    }
    std::vector<std::size_t> converted() {
        std::lock_guard lock(log->mutex);
        return log->converted;
    }

    TestClock clock;
    std::shared_ptr<ReaderLog> log = std::make_shared<ReaderLog>();
    std::shared_ptr<SoundRecord> sound = std::make_shared<SoundRecord>();
    RecordingListener listener{clock};
};

// ---- The states reported

struct StateRun {
    const char* name;
    bool opens;
    FileScript script;
    bool withDevice;
    std::vector<PlayState> states;
    int devicesOpened;  // a file without sound opens none
};

class PlayerContractStates : public PlayerContract, public ::testing::WithParamInterface<StateRun> {};

TEST_P(PlayerContractStates, ReportEachStateOnceInOrderAndEndStopped) {
    const StateRun& run = GetParam();
    {
        ReaderOpener reader = run.opens ? scripted(run.script, log, clock)
                                        : ReaderOpener([](const std::string&, rt::playback::ShowingArea,
                                                          const rt::playback::StopQuery&) { return nullptr; });
        auto player = startWith(reader, run.withDevice ? fakeDevice(sound) : nullptr);
        ASSERT_TRUE(listener.waitFor(stopped));
    }
    listener.playerGone();
    EXPECT_EQ(listener.states(), run.states);
    {
        std::lock_guard lock(sound->mutex);
        EXPECT_EQ(sound->opens, run.devicesOpened);
    }
    std::lock_guard lock(log->mutex);
    EXPECT_EQ(log->closes, log->opens) << "every reader opened is closed";
}

FileScript finishedAtOnce() { return withSound(pictureFile({}), {}); }

FileScript throwsAtPicture(int index) {
    FileScript script = pictureFile(picturesEvery(0.1, 5));
    script.throwAtPicture = index;
    return script;
}

INSTANTIATE_TEST_SUITE_P(
    PlayerContract, PlayerContractStates,
    ::testing::Values(
        StateRun{"ReaderCannotOpen", false, {}, false, {transitioning, stopped}, 0},
        StateRun{"PicturesPlayToTheEnd",
                 true,
                 pictureFile(picturesEvery(0.1, 5)),
                 false,
                 {transitioning, playing, ended, stopped},
                 0},
        StateRun{"PicturesAloneOpenNoDevice",
                 true,
                 pictureFile(picturesEvery(0.1, 5)),
                 true,
                 {transitioning, playing, ended, stopped},
                 0},
        StateRun{"PicturesAndSoundPlayToTheEnd",
                 true,
                 withSound(pictureFile(picturesEvery(0.1, 5)), soundChunks(0, 0.5)),
                 true,
                 {transitioning, playing, ended, stopped},
                 1},
        StateRun{"StreamsFinishedAtOnce", true, finishedAtOnce(), true, {transitioning, stopped}, 1},
        StateRun{"ReaderThrowsOnTheFirstPicture", true, throwsAtPicture(0), false, {transitioning, stopped}, 0},
        StateRun{"ReaderThrowsWhilePlaying", true, throwsAtPicture(3), false, {transitioning, playing, stopped}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Pictures on time

TEST_F(PlayerContract, PicturesReachTheListenerAtTheirTimesInOrder) {
    const std::vector<Picture> pictures = {{0, 0.1}, {0.1, 0.15}, {0.25, 0.05}, {0.3, 0.7}, {1.0, 2.0}, {3.0, 0.5}};
    {
        auto player = start(pictureFile(pictures));
        ASSERT_TRUE(listener.waitFor(stopped));
    }
    const std::vector<Shown> frames = listener.frames();
    ASSERT_EQ(shownIndices(listener), upTo(pictures.size()));
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_NEAR(frames[i].at - frames[0].at, pictures[i].time, exact) << "picture " << i;
    EXPECT_NEAR(listener.timeOf(ended) - frames[0].at, 3.5, exact)
        << "the end comes when the last picture's time is up";
    EXPECT_EQ(converted(), upTo(pictures.size()));
}

struct LateRun {
    const char* name;
    double usualCost;  // the clock time each picture's decoding takes
    double hiccup;     // and the one for picture 10
};

class PlayerContractLatePictures : public PlayerContract, public ::testing::WithParamInterface<LateRun> {};

// Pictures that come too late are passed over without being converted, but never so many in a row that the screen
// stands still for more than half a second beyond the decoding it had to wait for.
TEST_P(PlayerContractLatePictures, AreDroppedUnconvertedButTheScreenKeepsMoving) {
    const LateRun& run = GetParam();
    std::vector<Picture> pictures = picturesEvery(0.04, 100);  // four seconds at 25 a second
    for (Picture& picture : pictures) picture.decodeCost = run.usualCost;
    pictures[10].decodeCost = run.hiccup;
    {
        auto player = start(pictureFile(pictures));
        ASSERT_TRUE(listener.waitFor(stopped));
    }
    const std::vector<Shown> frames = listener.frames();
    const std::vector<std::size_t> shown = shownIndices(listener);
    EXPECT_EQ(converted(), shown) << "only pictures that are shown are converted";
    EXPECT_LT(shown.size(), pictures.size()) << "the pictures behind the hiccup are passed over";
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown.back(), pictures.size() - 1) << "playing catches up";
    for (std::size_t i = 1; i < frames.size(); ++i) {
        // The wait for picture 10's own decoding cannot be helped; any other wait can.
        const double unavoidable = shown[i - 1] < 10 && shown[i] >= 10 ? run.hiccup : 0;
        EXPECT_LE(frames[i].at - frames[i - 1].at, std::max(0.5, unavoidable) + 2 * run.usualCost + exact)
            << "between pictures " << shown[i - 1] << " and " << shown[i];
    }
}

// With costly decoding, passing over late pictures takes time of its own: the late rule must go by the time it is
// after each one, not by the time the step began.
INSTANTIATE_TEST_SUITE_P(PlayerContract, PlayerContractLatePictures,
                         ::testing::Values(LateRun{"FreeWithOneHiccup", 0, 1.5},
                                           LateRun{"CostlyWithOneHiccup", 0.02, 1.5}),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture is late only once its whole turn is over: the worker that oversleeps past the second picture's turn and
// into the third's passes over the second, shows the third at once, and the rest on time.
TEST_F(PlayerContract, APictureIsPassedOverOnlyOnceItsWholeTurnIsOver) {
    const std::vector<Picture> pictures = picturesEvery(0.1, 5);
    clock.hold();
    auto player = start(pictureFile(pictures));
    ASSERT_TRUE(listener.waitForFrames(1));
    ASSERT_TRUE(clock.waitUntilAsleep());
    clock.advance(0.25);
    clock.run();
    ASSERT_TRUE(listener.waitFor(stopped));
    EXPECT_EQ(shownIndices(listener), (std::vector<std::size_t>{0, 2, 3, 4}));
    EXPECT_EQ(converted(), shownIndices(listener));
    const std::vector<Shown> frames = listener.frames();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_NEAR(frames[1].at - frames[0].at, 0.25, exact) << "the third picture, as soon as the worker wakes";
    for (std::size_t i = 2; i < frames.size(); ++i)
        EXPECT_NEAR(frames[i].at - frames[0].at, pictures[i + 1].time, exact) << "picture " << i + 1;
}

// ---- The first picture does not wait for the sound device

TEST_F(PlayerContract, TheFirstPictureComesBeforeTheDeviceOpensAndTheClockRunsOnlyOnceItHas) {
    const std::vector<Picture> pictures = picturesEvery(0.1, 5);
    SlowDevice device(fakeDevice(sound));
    auto player = start(withSound(pictureFile(pictures), soundChunks(0, 0.5)), device.opener());
    ASSERT_TRUE(device.waitUntilOpening());
    ASSERT_TRUE(listener.waitForFrames(1));
    std::this_thread::sleep_for(aMoment);
    EXPECT_EQ(shownIndices(listener), upTo(1)) << "the next pictures wait for the sound";
    const double opened = clock.now();
    EXPECT_NEAR(opened, listener.frames()[0].at, exact) << "the clock stands while the device opens";
    {
        std::lock_guard lock(sound->mutex);
        EXPECT_EQ(sound->opens, 0);
    }
    device.release();
    ASSERT_TRUE(listener.waitFor(stopped));
    const std::vector<Shown> frames = listener.frames();
    ASSERT_EQ(shownIndices(listener), upTo(pictures.size()));
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_NEAR(frames[i].at - opened, pictures[i].time, exact);
    std::lock_guard lock(sound->mutex);
    EXPECT_EQ(sound->samples.size(), std::size_t{soundRate / 2}) << "and the sound is all handed over";
}

// ---- Sound

struct VolumeRun {
    const char* name;
    int volume;
    bool mute;
    std::vector<std::int16_t> heard;  // what the device is given for 1000, -2000, 30000, -32768
};

class PlayerContractVolume : public PlayerContract, public ::testing::WithParamInterface<VolumeRun> {};

TEST_P(PlayerContractVolume, ScalesTheSamplesTheDeviceIsGiven) {
    const VolumeRun& run = GetParam();
    PlaybackOptions options;
    options.volume = run.volume;
    options.mute = run.mute;
    {
        auto player = start(soundFile(soundChunks(0, 0.3, {1000, -2000, 30000, -32768})), fakeDevice(sound), options);
        ASSERT_TRUE(listener.waitFor(stopped));
    }
    std::lock_guard lock(sound->mutex);
    ASSERT_EQ(sound->samples.size(), std::size_t{soundRate * 3 / 10});
    for (std::size_t i = 0; i < sound->samples.size(); ++i)
        ASSERT_EQ(sound->samples[i], run.heard[i % 4]) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(PlayerContract, PlayerContractVolume,
                         ::testing::Values(VolumeRun{"Full", 100, false, {1000, -2000, 30000, -32768}},
                                           VolumeRun{"Half", 50, false, {500, -1000, 15000, -16384}},
                                           VolumeRun{"Quarter", 25, false, {250, -500, 7500, -8192}},
                                           VolumeRun{"Muted", 100, true, {0, 0, 0, 0}},
                                           VolumeRun{"Zero", 0, false, {0, 0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FormatRun {
    const char* name;
    int rate;
    int channels;
};

class PlayerContractSoundFormat : public PlayerContract, public ::testing::WithParamInterface<FormatRun> {};

// The device is asked for the file's own rate and channels, is given every sample, and the play lasts as long as
// the samples do, however many channels share a moment.
TEST_P(PlayerContractSoundFormat, TheDeviceIsOpenedInTheFilesOwnFormat) {
    const FormatRun& run = GetParam();
    FileScript script;
    script.facts.hasSound = true;
    script.facts.soundRate = run.rate;
    script.facts.soundChannels = run.channels;
    for (int tenth = 0; tenth < 5; ++tenth)
        script.sound.push_back(
            {std::vector<std::int16_t>(std::size_t(run.rate / 10 * run.channels), 700), tenth / 10.0});
    {
        auto player = start(script, fakeDevice(sound));
        ASSERT_TRUE(listener.waitFor(stopped));
    }
    EXPECT_EQ(listener.states(), (std::vector{transitioning, playing, ended, stopped}));
    EXPECT_NEAR(listener.timeOf(ended) - listener.timeOf(playing), 0.5, exact);
    std::lock_guard lock(sound->mutex);
    EXPECT_EQ(sound->opens, 1);
    EXPECT_EQ(sound->askedRate, run.rate);
    EXPECT_EQ(sound->askedChannels, run.channels);
    EXPECT_EQ(sound->samples.size(), std::size_t(run.rate / 2 * run.channels));
}

INSTANTIATE_TEST_SUITE_P(PlayerContract, PlayerContractSoundFormat,
                         ::testing::Values(FormatRun{"Mono", 22050, 1}, FormatRun{"Stereo", 16000, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PaceRun {
    const char* name;
    double speed;  // how fast the device plays its samples against its rate
};

class PlayerContractDevicePace : public PlayerContract, public ::testing::WithParamInterface<PaceRun> {};

// The sound device's position is the clock the pictures follow: a device that plays slower than its rate holds them
// back with it, so that what is seen stays within lip-sync of what is heard, measured on the device's own time.
TEST_P(PlayerContractDevicePace, PicturesFollowTheDevicesPosition) {
    const double speed = GetParam().speed;
    const std::vector<Picture> pictures = picturesEvery(0.1, 10);
    {
        auto player = start(withSound(pictureFile(pictures), soundChunks(0, 1.0)),
                            fakeDevice(sound, {.pace = &clock, .speed = speed}));
        ASSERT_TRUE(listener.waitFor(stopped));
    }
    EXPECT_EQ(listener.states(), (std::vector{transitioning, playing, ended, stopped}));
    ASSERT_EQ(shownIndices(listener), upTo(pictures.size()));
    const std::vector<Shown> frames = listener.frames();
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_NEAR((frames[i].at - frames[0].at) * speed, pictures[i].time, 0.06) << "picture " << i;
    EXPECT_NEAR((listener.timeOf(ended) - frames[0].at) * speed, 1.0, 0.06);
}

INSTANTIATE_TEST_SUITE_P(PlayerContract, PlayerContractDevicePace,
                         ::testing::Values(PaceRun{"TrueSpeed", 1.0}, PaceRun{"HalfSpeed", 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SilentRun {
    const char* name;
    bool hasPictures;
    bool deviceOpens;   // else the opener returns null
    int deviceRate;     // 0: the rate asked for
    bool soundDropped;  // the reader is told to decode no sound
};

class PlayerContractWithoutDevice : public PlayerContract, public ::testing::WithParamInterface<SilentRun> {};

// Without a device the reader can deliver to, a file plays silently at its true length: with pictures, timed by the
// pictures, the sound not even decoded; sound alone, timed by its own samples.
TEST_P(PlayerContractWithoutDevice, PlaysSilentlyAtTrueSpeed) {
    const SilentRun& run = GetParam();
    const std::vector<Picture> pictures = picturesEvery(0.2, 10);
    const FileScript script = withSound(run.hasPictures ? pictureFile(pictures) : FileScript{}, soundChunks(0, 2.0));
    {
        auto player = start(script, run.deviceOpens ? fakeDevice(sound, {.fixedRate = run.deviceRate}) : noDevice());
        ASSERT_TRUE(listener.waitFor(stopped));
    }
    EXPECT_EQ(listener.states(), (std::vector{transitioning, playing, ended, stopped}));
    EXPECT_NEAR(listener.timeOf(ended) - listener.timeOf(playing), 2.0, exact);
    if (run.hasPictures) {
        const std::vector<Shown> frames = listener.frames();
        ASSERT_EQ(shownIndices(listener), upTo(pictures.size()));
        for (std::size_t i = 0; i < frames.size(); ++i)
            EXPECT_NEAR(frames[i].at - frames[0].at, pictures[i].time, exact);
    }
    std::lock_guard soundLock(sound->mutex);
    EXPECT_TRUE(sound->samples.empty());
    EXPECT_EQ(sound->closes, sound->opens) << "a device that is not used is closed";
    std::lock_guard readerLock(log->mutex);
    EXPECT_EQ(log->soundDrops > 0, run.soundDropped);
}

INSTANTIATE_TEST_SUITE_P(PlayerContract, PlayerContractWithoutDevice,
                         ::testing::Values(SilentRun{"PicturesAndNoDevice", true, false, 0, true},
                                           SilentRun{"PicturesAndADeviceAtAnotherRate", true, true, 48000, true},
                                           SilentRun{"SoundAloneAndNoDevice", false, false, 0, false},
                                           SilentRun{"SoundAloneAndADeviceAtAnotherRate", false, true, 48000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sound whose times jump ahead is given silence for the gap, so the device plays it at its place in the file; a
// device-less file keeps the same timeline.
TEST_F(PlayerContract, AGapInTheSoundIsFilledWithSilence) {
    std::vector<SoundChunk> chunks = soundChunks(0, 0.1);
    const std::vector<SoundChunk> later = soundChunks(0.5, 0.6);
    chunks.insert(chunks.end(), later.begin(), later.end());
    for (const bool withDevice : {true, false}) {
        SCOPED_TRACE(withDevice ? "with a device" : "without a device");
        RecordingListener heard(clock);
        {
            Player player("intro.avi", {}, scripted(soundFile(chunks), log, clock),
                          withDevice ? fakeDevice(sound) : noDevice(), clock, heard);
            ASSERT_TRUE(heard.waitFor(stopped));
        }
        EXPECT_NEAR(heard.timeOf(ended) - heard.timeOf(playing), 0.6, exact);
    }
    std::lock_guard lock(sound->mutex);
    const std::vector<std::int16_t>& samples = sound->samples;
    ASSERT_EQ(samples.size(), std::size_t{soundRate * 6 / 10});
    const auto tone = [&](std::size_t from, std::size_t to) {
        return std::all_of(samples.begin() + from, samples.begin() + to, [](std::int16_t s) { return s == 500; });
    };
    EXPECT_TRUE(tone(0, soundRate / 10));
    EXPECT_TRUE(std::all_of(samples.begin() + soundRate / 10, samples.begin() + soundRate / 2,
                            [](std::int16_t s) { return s == 0; }));
    EXPECT_TRUE(tone(soundRate / 2, samples.size()));
}

// ---- Pause and stop

TEST_F(PlayerContract, PauseHoldsPictureAndSoundUntilPlay) {
    const std::vector<Picture> pictures = picturesEvery(0.1, 10);
    clock.hold();
    auto player = start(withSound(pictureFile(pictures), soundChunks(0, 1.0)), fakeDevice(sound));
    ASSERT_TRUE(sound->waitUntilHeard());
    clock.advance(0.1);
    ASSERT_TRUE(listener.waitForFrames(2));
    clock.advance(0.1);
    ASSERT_TRUE(listener.waitForFrames(3));
    player->pause();
    ASSERT_TRUE(listener.waitFor(paused));
    const std::size_t handed = [&] {
        std::lock_guard lock(sound->mutex);
        EXPECT_TRUE(sound->paused);
        return sound->samples.size();
    }();
    const double pausedAt = clock.now();
    clock.advance(10);  // a long pause
    std::this_thread::sleep_for(aMoment);
    EXPECT_EQ(shownIndices(listener), upTo(3));
    {
        std::lock_guard lock(sound->mutex);
        EXPECT_EQ(sound->samples.size(), handed) << "no sound is handed over while paused";
    }

    player->play();
    ASSERT_TRUE(listener.waitFor(playing, 2));
    clock.run();
    ASSERT_TRUE(listener.waitFor(stopped));
    EXPECT_EQ(listener.states(), (std::vector{transitioning, playing, paused, playing, ended, stopped}));
    const std::vector<Shown> frames = listener.frames();
    ASSERT_EQ(shownIndices(listener), upTo(pictures.size())) << "nothing is passed over for the time paused";
    for (std::size_t i = 3; i < frames.size(); ++i)
        EXPECT_NEAR(frames[i].at - (pausedAt + 10), pictures[i].time - 0.2, exact) << "picture " << i;
    std::lock_guard lock(sound->mutex);
    EXPECT_FALSE(sound->paused);
    EXPECT_EQ(sound->samples.size(), std::size_t{soundRate});
}

enum class Moment { readerOpening, opening, playing, paused, ended, deviceOpening };

struct MomentRun {
    const char* name;
    Moment moment;
    bool workerHeld;  // the worker waits on something the player cannot cut short: destroying it leaves the worker
};

// Brings a playback of `pictures` with a sound device to `moment`, with the clock held.
class PlayerContractAtMoment : public PlayerContract, public ::testing::WithParamInterface<MomentRun> {
protected:
    std::unique_ptr<Player> startAndReach(Moment moment, SlowDevice& device) {
        clock.hold();
        if (moment == Moment::opening) log->gateOpen = false;
        const FileScript script = withSound(pictureFile(pictures), soundChunks(0, 1.0));
        SoundOpener opener = moment == Moment::deviceOpening ? device.opener() : fakeDevice(sound);
        auto player = moment == Moment::readerOpening
                          ? startWith(openingUntilStopped(script, log, clock), std::move(opener))
                          : start(script, std::move(opener));
        switch (moment) {
            case Moment::readerOpening:
                EXPECT_TRUE(log->waitForOpening());
                EXPECT_EQ(listener.states(), std::vector{transitioning});
                break;
            case Moment::opening:
                EXPECT_TRUE(log->waitForReads(1));
                EXPECT_EQ(listener.states(), std::vector{transitioning});
                break;
            case Moment::deviceOpening:
                EXPECT_TRUE(device.waitUntilOpening());
                EXPECT_TRUE(listener.waitForFrames(1));
                break;
            case Moment::playing:
                EXPECT_TRUE(sound->waitUntilHeard());
                clock.advance(0.1);
                EXPECT_TRUE(listener.waitForFrames(2));
                clock.advance(0.1);
                EXPECT_TRUE(listener.waitForFrames(3));
                break;
            case Moment::paused:
                EXPECT_TRUE(listener.waitForFrames(1));
                player->pause();
                EXPECT_TRUE(listener.waitFor(paused));
                break;
            case Moment::ended:
                clock.run();
                EXPECT_TRUE(listener.waitFor(stopped));
                clock.hold();
                break;
        }
        return player;
    }

    const std::vector<Picture> pictures = picturesEvery(0.1, 10);
};

TEST_P(PlayerContractAtMoment, StopIsImmediateAndPlayStartsAgainFromTheBeginning) {
    const Moment moment = GetParam().moment;
    SlowDevice device(fakeDevice(sound));
    auto player = startAndReach(moment, device);
    const std::size_t shownBefore = listener.frames().size();
    const auto asked = std::chrono::steady_clock::now();
    player->stop();
    player->stop();
    ASSERT_TRUE(listener.waitFor(stopped));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s) << "the stop waits for nothing";
    std::this_thread::sleep_for(aMoment / 3);
    {
        const std::vector<PlayState> states = listener.states();
        EXPECT_EQ(std::count(states.begin(), states.end(), stopped), 1) << "a second stop is no news";
    }
    if (moment == Moment::playing) {
        std::lock_guard lock(sound->mutex);
        EXPECT_GE(sound->clears, 1) << "the sound the device still holds is dropped";
    }
    if (moment == Moment::deviceOpening) {
        {
            std::lock_guard lock(sound->mutex);
            EXPECT_EQ(sound->opens, 0) << "the device is still opening";
        }
        device.release();
        EXPECT_TRUE(sound->waitUntilClosed()) << "the device that opened too late is closed";
        std::lock_guard lock(sound->mutex);
        EXPECT_TRUE(sound->samples.empty()) << "and given nothing to play";
    }

    log->openGate();
    clock.run();
    player->play();
    ASSERT_TRUE(listener.waitFor(ended, moment == Moment::ended ? 2 : 1));
    ASSERT_TRUE(listener.waitFor(stopped, 2));
    const std::vector<std::size_t> shown = shownIndices(listener);
    EXPECT_EQ(std::vector(shown.begin() + static_cast<std::ptrdiff_t>(shownBefore), shown.end()), upTo(pictures.size()))
        << "the second play shows every picture from the first";
    if (moment == Moment::readerOpening) {
        std::lock_guard lock(sound->mutex);
        EXPECT_EQ(sound->opens, 1) << "a reader that opened only after the stop opened no device";
    }
    std::lock_guard lock(log->mutex);
    EXPECT_EQ(log->opens, 2) << "a fresh reader";
    EXPECT_EQ(log->closes, 2);
}

// Destroying the player returns within its short wait for the worker whatever the worker is doing, even when it
// must leave the worker behind, and the listener hears nothing afterwards. A worker asleep, paused or in a reader that
// heeds the stop is woken and waited for rather than left behind.
TEST_P(PlayerContractAtMoment, DestructionIsPromptAndSilencesTheListener) {
    const Moment moment = GetParam().moment;
    SlowDevice device(fakeDevice(sound));
    auto player = startAndReach(moment, device);
    const int leftBefore = Player::workersLeftBehind();
    const auto asked = std::chrono::steady_clock::now();
    player.reset();
    listener.playerGone();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s);
    if (!GetParam().workerHeld) {
        EXPECT_EQ(Player::workersLeftBehind(), leftBefore) << "a worker that can be woken is waited for";
    }

    device.release();
    log->openGate();
    clock.run();
    EXPECT_TRUE(log->waitUntilClosed()) << "the reader is closed, by a worker left behind if need be";
    std::this_thread::sleep_for(aMoment / 3);
    EXPECT_EQ(listener.notificationsAfterGone(), 0);
    std::lock_guard lock(sound->mutex);
    EXPECT_EQ(sound->closes, sound->opens);
}

INSTANTIATE_TEST_SUITE_P(PlayerContract, PlayerContractAtMoment,
                         ::testing::Values(MomentRun{"ReaderOpening", Moment::readerOpening, false},
                                           MomentRun{"Opening", Moment::opening, false},
                                           MomentRun{"DeviceOpening", Moment::deviceOpening, true},
                                           MomentRun{"Playing", Moment::playing, false},
                                           MomentRun{"Paused", Moment::paused, false},
                                           MomentRun{"Ended", Moment::ended, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Play count

struct PlayCountRun {
    const char* name;
    int playCount;
    bool canRewind;
    int plays;
};

class PlayerContractPlayCount : public PlayerContract, public ::testing::WithParamInterface<PlayCountRun> {};

TEST_P(PlayerContractPlayCount, PlaysThePicturesThatManyTimesBeforeTheEnd) {
    const PlayCountRun& run = GetParam();
    const std::vector<Picture> pictures = picturesEvery(0.1, 4);
    FileScript script = pictureFile(pictures);
    script.canRewind = run.canRewind;
    PlaybackOptions options;
    options.playCount = run.playCount;
    {
        auto player = start(script, nullptr, options);
        ASSERT_TRUE(listener.waitFor(stopped));
    }
    EXPECT_EQ(listener.states(), (std::vector{transitioning, playing, ended, stopped}));
    std::vector<std::size_t> expected;
    for (int play = 0; play < run.plays; ++play) expected.insert(expected.end(), {0, 1, 2, 3});
    EXPECT_EQ(shownIndices(listener), expected);
    const std::vector<Shown> frames = listener.frames();
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_NEAR(frames[i].at - frames[0].at, 0.4 * static_cast<double>(i / 4) + pictures[i % 4].time, exact)
            << "each play follows the one before at once";
    EXPECT_NEAR(listener.timeOf(ended) - frames[0].at, 0.4 * run.plays, exact);
    std::lock_guard lock(log->mutex);
    EXPECT_EQ(log->opens, 1);
}

INSTANTIATE_TEST_SUITE_P(PlayerContract, PlayerContractPlayCount,
                         ::testing::Values(PlayCountRun{"Once", 1, true, 1}, PlayCountRun{"Twice", 2, true, 2},
                                           PlayCountRun{"ThreeTimes", 3, true, 3},
                                           PlayCountRun{"BelowOneCountsAsOne", 0, true, 1},
                                           PlayCountRun{"TwiceButTheFileCannotSeek", 2, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The watchdog

struct StallRun {
    const char* name;
    std::size_t laterFrom;  // pictures read before the reader stops moving
    double limit;           // how long the watchdog gives it
};

class PlayerContractStall : public PlayerContract, public ::testing::WithParamInterface<StallRun> {
protected:
    // Plays, with the clock held, a file whose reader answers "later" for ever once it has given
    // GetParam().laterFrom pictures.
    std::unique_ptr<Player> startStuckReader() {
        FileScript script = pictureFile(picturesEvery(0.1, 10));
        script.laterForever = true;
        script.laterFrom = GetParam().laterFrom;
        clock.hold();
        return start(script);
    }
};

// A reader that stops moving is ended by the watchdog once the clock passes the limit; paused, it is left alone.
TEST_P(PlayerContractStall, AReaderThatStopsMovingEndsStoppedButNotWhilePaused) {
    const StallRun& run = GetParam();
    auto player = startStuckReader();
    const PlayState moving = run.laterFrom > 0 ? playing : transitioning;
    ASSERT_TRUE(listener.waitFor(moving));
    ASSERT_TRUE(log->waitForReads(static_cast<int>(run.laterFrom) + 1));
    if (run.laterFrom > 0) {
        ASSERT_EQ(listener.states(), (std::vector{transitioning, playing}));
    }

    player->pause();
    ASSERT_TRUE(listener.waitFor(paused));
    clock.advance(3 * run.limit);
    std::this_thread::sleep_for(aMoment);
    EXPECT_EQ(listener.last(), paused) << "a paused playback never stalls";

    player->play();
    ASSERT_TRUE(listener.waitFor(moving, 2));
    clock.advance(run.limit - 1);
    std::this_thread::sleep_for(aMoment);
    EXPECT_EQ(listener.last(), moving) << "not before the limit";
    clock.advance(2);
    ASSERT_TRUE(listener.waitFor(stopped));
    const std::vector<PlayState> expected = run.laterFrom > 0
                                                ? std::vector{transitioning, playing, paused, playing, stopped}
                                                : std::vector{transitioning, paused, transitioning, stopped};
    EXPECT_EQ(listener.states(), expected);
    player.reset();
    EXPECT_TRUE(log->waitUntilClosed());
}

INSTANTIATE_TEST_SUITE_P(PlayerContract, PlayerContractStall,
                         ::testing::Values(StallRun{"BeforeTheFirstPicture", 0, StallWatch::firstPictureLimit},
                                           StallRun{"AfterTheFirstPicture", 1, StallWatch::progressLimit}),
                         [](const auto& info) { return std::string(info.param.name); });

// A reader with nothing to give must not make the worker spin: with the clock standing still, the worker waits on
// it instead of asking the reader again and again.
// Before the first picture as after it.
TEST_P(PlayerContractStall, AReaderWithNothingToGiveDoesNotMakeTheWorkerSpin) {
    const StallRun& run = GetParam();
    auto player = startStuckReader();
    ASSERT_TRUE(log->waitForReads(static_cast<int>(run.laterFrom) + 1));
    std::this_thread::sleep_for(aMoment / 3);
    const int before = [&] {
        std::lock_guard lock(log->mutex);
        return log->pictureReads;
    }();
    std::this_thread::sleep_for(aMoment);
    std::lock_guard lock(log->mutex);
    EXPECT_LE(log->pictureReads - before, 10) << "reads while the clock stood still";
}

struct ScheduledWaitRun {
    const char* name;
    double dueIn;  // the still picture's time after the first
    double quiet;  // how far the clock then moves on, the picture not yet due
    bool stalls;
};

class PlayerContractStillPicture : public PlayerContract, public ::testing::WithParamInterface<ScheduledWaitRun> {};

// A picture already read and due seconds ahead is the file's own schedule, as in a slideshow; only a wait far beyond
// any still scene (times that jump an hour) ends the playback.
TEST_P(PlayerContractStillPicture, IsNoStallUpToTheScheduledWaitLimit) {
    const ScheduledWaitRun& run = GetParam();
    clock.hold();
    auto player = start(pictureFile({{0, 0.04}, {run.dueIn, 1.0}}));
    ASSERT_TRUE(listener.waitForFrames(1));
    // The worker tells the watchdog what it waits for once a wait is over; its first wait lasts a tenth at most.
    ASSERT_TRUE(clock.waitUntilAsleep());
    clock.advance(0.1);
    ASSERT_TRUE(clock.waitUntilAsleep());
    clock.advance(run.quiet - 0.1);
    if (run.stalls) {
        EXPECT_TRUE(listener.waitFor(stopped));
        EXPECT_EQ(listener.states(), (std::vector{transitioning, playing, stopped}));
        return;
    }
    std::this_thread::sleep_for(aMoment);
    EXPECT_EQ(listener.last(), playing);
    if (run.dueIn > StallWatch::scheduledWaitLimit) return;
    clock.run();
    ASSERT_TRUE(listener.waitFor(stopped));
    EXPECT_EQ(listener.states(), (std::vector{transitioning, playing, ended, stopped}));
    EXPECT_EQ(shownIndices(listener), upTo(2));
}

INSTANTIATE_TEST_SUITE_P(
    PlayerContract, PlayerContractStillPicture,
    ::testing::Values(ScheduledWaitRun{"SixSecondsAhead", 6, 5.9, false},
                      ScheduledWaitRun{"TwentySecondsAhead", 20, 19.9, false},
                      ScheduledWaitRun{"AnHourAheadWithinTheWaitLimit", 3600,
                                       StallWatch::scheduledWaitLimit + StallWatch::progressLimit - 1, false},
                      ScheduledWaitRun{"AnHourAheadBeyondTheWaitLimit", 3600,
                                       StallWatch::scheduledWaitLimit + StallWatch::progressLimit + 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A slideshow's last picture

constexpr double unstated = NAN;

struct LastPictureRun {
    const char* name;
    std::vector<Picture> pictures;
    double statedEnd;  // where the file says its pictures end
    double soundTo;    // sound from the start to here; 0: none
    bool withDevice;
    double end;  // when the play ends, from its first picture
};

class PlayerContractLastPicture : public PlayerContract, public ::testing::WithParamInterface<LastPictureRun> {
protected:
    FileScript script() const {
        const LastPictureRun& run = GetParam();
        FileScript script = pictureFile(run.pictures);
        if (run.soundTo > 0) script = withSound(script, soundChunks(0, run.soundTo, {0}));
        script.facts.picturesEnd = run.statedEnd;
        return script;
    }
};

// The last picture stands for its own length, or until the file's stated end when it states none, with or without
// sound: the play ends then, not when the last picture arrives.
TEST_P(PlayerContractLastPicture, IsHeldForItsLengthBeforeThePlayEnds) {
    const LastPictureRun& run = GetParam();
    {
        auto player = start(script(), run.withDevice ? fakeDevice(sound) : noDevice());
        ASSERT_TRUE(listener.waitFor(stopped));
    }
    EXPECT_EQ(listener.states(), (std::vector{transitioning, playing, ended, stopped}));
    ASSERT_EQ(shownIndices(listener), upTo(run.pictures.size()));
    EXPECT_NEAR(listener.timeOf(ended) - listener.frames()[0].at, run.end, exact);
}

// Seven seconds a picture, as a slideshow of three.
const std::vector<Picture> statedSlides = picturesEvery(7, 3);
const std::vector<Picture> unstatedSlides = {{0, 0}, {7, 0}, {14, 0}};

INSTANTIATE_TEST_SUITE_P(
    PlayerContract, PlayerContractLastPicture,
    ::testing::Values(LastPictureRun{"ItsOwnLength", statedSlides, unstated, 0, false, 21},
                      LastPictureRun{"UntilTheStatedEnd", unstatedSlides, 21, 0, false, 21},
                      LastPictureRun{"UntilTheStatedEndBesideSilenceAndNoDevice", unstatedSlides, 21, 21, false, 21},
                      LastPictureRun{"UntilTheStatedEndBesideShorterSound", unstatedSlides, 21, 3, true, 21},
                      // A file cut short states more than it holds; a picture's own length is believed first.
                      LastPictureRun{"ItsOwnLengthBeforeALaterStatedEnd", statedSlides, 60, 0, false, 21},
                      // No longer than the stall watch lets a wait stand, whichever reader states it: a length or an
                      // end beyond half a minute is a broken file's.
                      LastPictureRun{"NoLongerThanHalfAMinuteToTheStatedEnd", unstatedSlides, 3600, 0, false, 44},
                      LastPictureRun{"NotForALengthBeyondHalfAMinute", {{0, 7}, {7, 45}}, unstated, 0, false, 14}),
    [](const auto& info) { return std::string(info.param.name); });

// Holding the last picture is the file's own schedule: the watchdog lets it stand beyond the progress limit.
TEST_P(PlayerContractLastPicture, IsNoStall) {
    const LastPictureRun& run = GetParam();
    clock.hold();
    auto player = start(script(), run.withDevice ? fakeDevice(sound) : noDevice());
    for (std::size_t shown = 1; shown <= run.pictures.size(); ++shown) {
        ASSERT_TRUE(listener.waitForFrames(shown));
        ASSERT_TRUE(clock.waitUntilAsleep());
        if (shown == run.pictures.size()) break;
        // As below: the worker tells the watchdog of its wait for the next picture once its first wait, a tenth at
        // most, is over; a jump of the whole interval before that looked to the watchdog like seconds of no progress.
        clock.advance(0.1);
        ASSERT_TRUE(clock.waitUntilAsleep());
        clock.advance(run.pictures[shown].time - run.pictures[shown - 1].time - 0.1);
    }
    // The worker tells the watchdog what it waits for once a wait is over; its first wait lasts a tenth at most.
    clock.advance(0.1);
    ASSERT_TRUE(clock.waitUntilAsleep());
    clock.advance(StallWatch::progressLimit + 1);
    std::this_thread::sleep_for(aMoment);
    EXPECT_EQ(listener.last(), playing) << "the last picture was cut before its end";
    clock.run();
    ASSERT_TRUE(listener.waitFor(stopped));
    EXPECT_EQ(listener.states(), (std::vector{transitioning, playing, ended, stopped}));
}

// ---- Sound that waits for pictures

// In an interleaved file the sound beyond the last picture read cannot be had until more pictures are read. The
// worker then waits for the next picture's time rather than asking for the sound again and again, and the file plays
// through with all its pictures and sound.
TEST_F(PlayerContract, SoundThatWaitsForPicturesNeitherSpinsNorStalls) {
    const std::vector<Picture> pictures = picturesEvery(0.5, 5);
    FileScript script = withSound(pictureFile(pictures), soundChunks(0, 2.5));
    script.soundWaitsForPictures = true;
    {
        auto player = start(script, fakeDevice(sound));
        ASSERT_TRUE(listener.waitFor(stopped));
    }
    EXPECT_EQ(listener.states(), (std::vector{transitioning, playing, ended, stopped}));
    EXPECT_EQ(shownIndices(listener), upTo(pictures.size()));
    const std::vector<Shown> frames = listener.frames();
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_NEAR(frames[i].at - frames[0].at, pictures[i].time, exact);
    {
        std::lock_guard lock(sound->mutex);
        EXPECT_EQ(sound->samples.size(), std::size_t{soundRate * 5 / 2});
    }
    std::lock_guard lock(log->mutex);
    EXPECT_LE(log->laterSoundAnswers, 3 * static_cast<int>(pictures.size())) << "asked again and again";
}

}  // namespace

#include "runtime/playback/scheduler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "runtime/playback/picture_hold.h"

namespace rt::playback {
namespace {

// The sound output is topped up when less than lowWater seconds are queued ahead of the playing position, to
// highWater seconds ahead: enough to ride out a busy moment, little enough to stop and pause at once.
constexpr double lowWater = 0.12;
constexpr double highWater = 0.25;
// A late picture is dropped rather than shown behind its time, but never so many in a row that the screen stands
// still for longer than this.
constexpr double longestPictureGap = 0.5;
// The longest single wait: a safety net should an interruption of the clock be lost to another sleeper.
constexpr double longestSleep = 0.1;
// A wait when nothing is due and nothing could be done, so that an odd file cannot make the worker spin.
constexpr double idleSleep = 0.01;
// A picture that states no length, in a file that states no picture rate, is taken to last this long.
constexpr double defaultPictureDuration = 0.04;
// A first frame this far from the file's declared start has a broken start time; playing starts from the frame.
constexpr double largestStartOffset = 1.0;
// Anything due within this much counts as due now. Media and wall times pass through a subtraction and an addition
// on their way to the clock and back, and the rounding must not leave a deadline a hair in the future for ever.
constexpr double dueSlack = 1e-6;
// How long one step waits for the sound output to open before it lets the worker look at its commands.
constexpr std::chrono::milliseconds openingPoll{5};

constexpr double infinity = std::numeric_limits<double>::infinity();

}  // namespace

Scheduler::Scheduler(std::unique_ptr<Reader> reader, rt::Clock& clock, const PlaybackOptions& options,
                     const CommandInbox& inbox)
    : reader_(std::move(reader)),
      facts_(reader_->facts()),
      clock_(clock),
      inbox_(inbox),
      volume_(options.volume),
      mute_(options.mute),
      playsLeft_(std::max(1, options.playCount)) {}

Scheduler::~Scheduler() = default;

std::unique_ptr<Scheduler> Scheduler::open(const std::string& path, const PlaybackOptions& options,
                                           const ReaderOpener& openReader, const SoundOpener& openSound,
                                           rt::Clock& clock, const CommandInbox& inbox) {
    std::unique_ptr<Reader> reader =
        openReader(path, {options.videoArea, options.videoScale}, [&inbox] { return inbox.stopAsked(); });
    // A read that returns only after the owner has given up on the worker must not go on to open the sound device
    // through a backend that may be gone.
    if (!reader || inbox.stopAsked()) return nullptr;

    std::unique_ptr<Scheduler> scheduler(new Scheduler(std::move(reader), clock, options, inbox));
    const Reader::Facts& facts = scheduler->facts_;
    if (facts.hasSound) {
        if (openSound && facts.soundRate > 0 && facts.soundChannels > 0)
            scheduler->opening_ = std::make_unique<SoundOpening>(openSound, facts.soundRate, facts.soundChannels);
        else
            scheduler->keepSound(nullptr);
    }
    return scheduler;
}

void Scheduler::keepSound(std::unique_ptr<rt::AudioOutput> output) {
    // A device the reader cannot deliver to is no device: the file plays as it would without one.
    if (output && !reader_->deliverSoundAs(output->sampleRate(), output->channels())) output.reset();
    if (!output && facts_.hasPictures) {
        // Silent sound beside pictures adds nothing the pictures do not time already; skip its decoding.
        reader_->dropSound();
        firstSoundHeld_ = false;
        return;
    }
    // Sound alone, and no device: its own samples, counted, keep the time.
    if (!output && !reader_->deliverSoundAs(facts_.soundRate, facts_.soundChannels)) {
        reader_->dropSound();
        firstSoundHeld_ = false;
        soundDone_ = true;
        return;
    }
    const int rate = output ? output->sampleRate() : facts_.soundRate;
    const int channels = output ? output->channels() : facts_.soundChannels;
    sound_.emplace(std::move(output), rate, channels, volume_, mute_);
}

void Scheduler::resetProgress() {
    started_ = clockRunning_ = false;
    picturePending_ = picturesDone_ = false;
    firstSoundHeld_ = soundBlocked_ = soundDone_ = false;
}

bool Scheduler::readSound(std::vector<std::int16_t>& into, double& time) {
    switch (reader_->nextSound(into, time)) {
        case Reader::Next::frame:
            return true;
        case Reader::Next::finished:
            soundDone_ = true;
            return false;
        case Reader::Next::later:
            soundBlocked_ = true;
            return false;
    }
    return false;
}

Scheduler::Step Scheduler::begin() {
    if (facts_.hasPictures && !picturesDone_ && !picturePending_) fillPicture();
    if (!picturePending_ && soundKept() && !soundDone_ && !firstSoundHeld_) {
        // Sound is read only in the format the output takes, so without a picture to show first the output's
        // opening is waited for.
        if (opening_) {
            if (!opening_->wait(openingPoll)) return Step::going;
            keepSound(opening_->take());
            opening_.reset();
        }
        if (sound_ && !soundDone_) firstSoundHeld_ = readSound(samples_, firstSoundTime_);
    }
    if (picturePending_ || firstSoundHeld_) {
        const double first = picturePending_ ? pictureTime_ : firstSoundTime_;
        double origin = facts_.startTime;
        if (!std::isfinite(origin) || (std::isfinite(first) && std::abs(first - origin) > largestStartOffset))
            origin = std::isfinite(first) ? first : 0.0;
        origin_ = lastShownAt_ = picturesEnd_ = origin;
        started_ = true;
        return Step::started;
    }
    const bool picturesOver = !facts_.hasPictures || picturesDone_;
    const bool soundOver = !soundKept() || soundDone_;
    if (picturesOver && soundOver) return Step::unplayable;
    // Nothing to show yet and nothing to wait for but the reader: a reader that keeps saying "later" must not
    // make the worker spin.
    clock_.sleepUntil(clock_.now() + idleSleep);
    return Step::going;
}

Scheduler::Step Scheduler::startWhenSoundIsReady(const FrameSink& show) {
    // The pictures due at the start are shown while the sound output may still be opening: they stand still until
    // the clock runs, and the clock runs only with the sound, so nothing is out of step.
    bool progressed = false;
    showDuePictures(origin_, show, progressed);
    if (inbox_.needsAttention()) return Step::going;
    if (opening_) {
        if (!opening_->wait(openingPoll)) return Step::going;
        keepSound(opening_->take());
        opening_.reset();
    }
    startClock();
    return Step::going;
}

void Scheduler::startClock() {
    const double wall = clock_.now();
    mediaClock_.start(origin_, wall);
    if (sound_) {
        sound_->restart(origin_);
        sound_->startCounting(wall);
        if (firstSoundHeld_) sound_->take(samples_, firstSoundTime_);
    }
    firstSoundHeld_ = false;
    clockRunning_ = true;
}

void Scheduler::fillPicture() {
    double time = 0, duration = 0;
    switch (reader_->nextPicture(time, duration)) {
        case Reader::Next::frame:
            // A picture's stated length is believed up to the longest wait the stall watch lets stand, whichever
            // reader stated it, so that a slideshow holds its pictures alike on every system.
            durationStated_ = duration > 0 && duration <= longestHeldPicture;
            if (!durationStated_) duration = pictureDuration_ > 0 ? pictureDuration_ : defaultPictureDuration;
            if (!std::isfinite(time))
                time = started_ ? lastPictureTime_ + pictureDuration_
                                : (std::isfinite(facts_.startTime) ? facts_.startTime : 0.0);
            pictureDuration_ = duration;
            pictureTime_ = lastPictureTime_ = time;
            picturePending_ = true;
            break;
        // Nothing yet: a stop is waiting, or the picture's packets lie further on in the file than the sound's
        // queue allows, and the sound's progress will bring them.
        case Reader::Next::later:
            break;
        case Reader::Next::finished:
            picturesDone_ = true;
            // A last picture that states no length of its own, as in a slideshow whose pictures stand for seconds,
            // is held until the file's stated end rather than for a guess at a frame's length.
            if (started_ && !durationStated_ && std::isfinite(facts_.picturesEnd))
                picturesEnd_ =
                    std::max(picturesEnd_, std::min(facts_.picturesEnd, lastPictureTime_ + longestHeldPicture));
            break;
    }
}

void Scheduler::showDuePictures(double now, const FrameSink& show, bool& progressed) {
    if (!facts_.hasPictures) return;
    if (!picturePending_ && !picturesDone_) fillPicture();
    while (picturePending_ && now + dueSlack >= pictureTime_) {
        const bool late = now >= pictureTime_ + pictureDuration_ && now - lastShownAt_ < longestPictureGap;
        if (!late) {
            if (std::shared_ptr<const rt::Image> image = reader_->heldPicture()) show(std::move(image));
            lastShownAt_ = now;
        }
        picturesEnd_ = std::max(picturesEnd_, pictureTime_ + pictureDuration_);
        picturePending_ = false;
        progressed = advanced_ = true;
        if (inbox_.needsAttention()) return;
        fillPicture();
        // Reading the next picture takes time of its own: the late rule goes by the time it is now.
        if (clockRunning_) now = mediaNow(clock_.now());
    }
}

double Scheduler::mediaNow(double wall) { return mediaClock_.at(wall, sound_ ? sound_->position(wall) : std::nullopt); }

void Scheduler::topUpSound(double now, bool& progressed) {
    soundBlocked_ = false;
    if (!sound_ || sound_->queuedEnd() > now + lowWater + dueSlack) return;
    const double target = now + highWater;
    while (sound_->queuedEnd() < target) {
        if (!sound_->hasPending()) {
            double time = 0;
            if (soundDone_ || !readSound(samples_, time)) break;
            sound_->take(samples_, time);
            advanced_ = true;
        }
        sound_->feed(target);
        progressed = true;
    }
}

bool Scheduler::replay() {
    if (--playsLeft_ <= 0) return false;
    if (!reader_->rewind()) return false;
    resetProgress();
    return true;
}

Scheduler::Step Scheduler::step(const FrameSink& show) {
    advanced_ = false;
    scheduledWake_.reset();
    if (!started_) return begin();
    if (!clockRunning_) return startWhenSoundIsReady(show);

    const double wall = clock_.now();
    const double now = mediaNow(wall);
    bool progressed = false;

    showDuePictures(now, show, progressed);
    if (inbox_.needsAttention()) return Step::going;
    topUpSound(now, progressed);
    if (inbox_.needsAttention()) return Step::going;

    const bool picturesOver = !facts_.hasPictures || (picturesDone_ && !picturePending_);
    const bool soundOver = !sound_ || (soundDone_ && !sound_->hasPending());
    double due = infinity;
    if (picturesOver && soundOver) {
        const double end = std::max(picturesEnd_, sound_ ? sound_->queuedEnd() : picturesEnd_);
        if (now + dueSlack >= end) return replay() ? Step::going : Step::ended;
        due = end;
    }
    if (picturePending_) due = std::min(due, pictureTime_);
    // Sound the reader cannot give until pictures are read sets no time of its own: the pictures' times bring it.
    if (sound_ && !soundOver && !soundBlocked_) due = std::min(due, sound_->queuedEnd() - lowWater);
    // What is already read, or the end, keeps a time of its own; sound waited for from the file does not.
    const double scheduled = picturePending_ ? pictureTime_ : picturesOver && soundOver ? due : infinity;
    if (std::isfinite(scheduled)) scheduledWake_ = mediaClock_.wallFor(scheduled);
    if (!std::isfinite(due)) due = now + longestSleep;
    if (due <= now + dueSlack) {
        if (progressed) return Step::going;
        due = now + idleSleep;
    }

    clock_.sleepUntil(std::min(mediaClock_.wallFor(due), wall + longestSleep));
    return Step::going;
}

void Scheduler::pause() {
    if (clockRunning_) mediaClock_.pause(clock_.now());
    if (sound_) sound_->setPaused(true);
}

void Scheduler::resume() {
    const double wall = clock_.now();
    if (clockRunning_) mediaClock_.resume(wall);
    if (sound_) {
        sound_->setPaused(false);
        sound_->startCounting(wall);
    }
}

}  // namespace rt::playback

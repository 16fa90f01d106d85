#include "runtime/mediafoundation/reader_session.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/playback/display_size.h"

namespace rt::mediafoundation {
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
// A picture that states no length is taken to last this long.
constexpr double defaultPictureDuration = 0.04;
// Anything due within this much counts as due now, so that rounding cannot leave a deadline a hair ahead for ever.
constexpr double dueSlack = 1e-6;

constexpr double infinity = std::numeric_limits<double>::infinity();

}  // namespace

ReaderSession::ReaderSession(std::unique_ptr<MediaReader> reader, const PlaybackOptions& options, rt::Clock& clock,
                             const playback::CommandInbox& inbox)
    : reader_(std::move(reader)),
      clock_(clock),
      inbox_(inbox),
      area_(options.videoArea),
      playsLeft_(std::max(1, options.playCount)) {}

std::unique_ptr<ReaderSession> ReaderSession::open(const std::string& path, const PlaybackOptions& options,
                                                   const AudioOpener& openAudio, rt::Clock& clock,
                                                   const playback::CommandInbox& inbox) {
    std::unique_ptr<MediaReader> reader = MediaReader::open(path);
    // An opening that returns only after the owner has given up on the worker must not go on to open the sound
    // device through a backend that may be gone.
    if (!reader || inbox.stopAsked()) return nullptr;

    std::unique_ptr<ReaderSession> session(new ReaderSession(std::move(reader), options, clock, inbox));
    MediaReader& opened = *session->reader_;
    if (!opened.hasSound()) return session;
    std::unique_ptr<rt::AudioOutput> output;
    if (openAudio) {
        // A device that cannot be opened is no reason not to play; the file then plays silently.
        try {
            output = openAudio(opened.soundRate(), opened.soundChannels());
        } catch (...) {
        }
        if (output && (output->sampleRate() != opened.soundRate() || output->channels() != opened.soundChannels()))
            output.reset();
    }
    if (!output && opened.hasPictures()) {
        // Silent sound beside pictures adds nothing the pictures do not time already.
        opened.dropSound();
        return session;
    }
    session->sound_.emplace(std::move(output), opened.soundRate(), opened.soundChannels(), options.volume,
                            options.mute);
    return session;
}

std::shared_ptr<const rt::Image> ReaderSession::fitted(rt::Image& visible) {
    const rt::PixelSize shown = playback::displaySize({visible.width, visible.height}, reader_->pixelAspectNum(),
                                                      reader_->pixelAspectDen(), area_);
    if (shown.width <= 0 || shown.height <= 0) return nullptr;
    if (shown == rt::PixelSize{visible.width, visible.height}) return std::make_shared<rt::Image>(std::move(visible));
    auto image = std::make_shared<rt::Image>(shown.width, shown.height);
    scaler_.scale(visible, *image);
    return image;
}

void ReaderSession::fillPicture() {
    double time = 0, duration = 0;
    switch (reader_->nextPicture(decoded_, time, duration)) {
        case MediaReader::Next::frame:
            picture_ = fitted(decoded_);
            if (!picture_) break;
            pictureTime_ = time;
            pictureDuration_ = duration > 0 ? duration : defaultPictureDuration;
            break;
        case MediaReader::Next::later:
            break;
        case MediaReader::Next::finished:
            picturesDone_ = true;
            break;
    }
}

bool ReaderSession::readSound() {
    soundScratch_.clear();
    double time = 0;
    switch (reader_->nextSound(soundScratch_, time)) {
        case MediaReader::Next::frame:
            // The first sound of a play waits in the scratch buffer until the clock starts.
            if (!started_) {
                firstSoundHeld_ = true;
                firstSoundTime_ = time;
                return true;
            }
            sound_->take(soundScratch_);
            return true;
        case MediaReader::Next::finished:
            soundDone_ = true;
            return false;
        case MediaReader::Next::later:
            return false;
    }
    return false;
}

ReaderSession::Step ReaderSession::begin() {
    if (reader_->hasPictures() && !picturesDone_ && !picture_) fillPicture();
    if (!picture_ && sound_ && !soundDone_ && !firstSoundHeld_) readSound();
    if (picture_ || firstSoundHeld_) {
        origin_ = picture_ ? pictureTime_ : firstSoundTime_;
        lastShownAt_ = picturesEnd_ = origin_;
        started_ = true;
        startClock();
        return Step::started;
    }
    const bool picturesOver = !reader_->hasPictures() || picturesDone_;
    const bool soundOver = !sound_ || soundDone_;
    return picturesOver && soundOver ? Step::unplayable : Step::going;
}

void ReaderSession::startClock() {
    const double wall = clock_.now();
    mediaClock_.start(origin_, wall);
    if (!sound_) return;
    sound_->restart(origin_);
    if (firstSoundHeld_) sound_->take(soundScratch_);
    sound_->startCounting(wall);
    firstSoundHeld_ = false;
}

void ReaderSession::showDuePictures(double now, const FrameSink& show, bool& progressed) {
    if (!reader_->hasPictures()) return;
    if (!picture_ && !picturesDone_) fillPicture();
    while (picture_ && now + dueSlack >= pictureTime_) {
        const bool late = now >= pictureTime_ + pictureDuration_ && now - lastShownAt_ < longestPictureGap;
        if (!late) {
            show(std::move(picture_));
            lastShownAt_ = now;
        }
        picturesEnd_ = std::max(picturesEnd_, pictureTime_ + pictureDuration_);
        picture_.reset();
        progressed = advanced_ = true;
        if (inbox_.needsAttention()) return;
        fillPicture();
    }
}

void ReaderSession::topUpSound(double now, bool& progressed) {
    if (!sound_ || sound_->queuedEnd() > now + lowWater + dueSlack) return;
    const double target = now + highWater;
    while (sound_->queuedEnd() < target) {
        if (!sound_->hasPending()) {
            if (soundDone_ || !readSound()) break;
            advanced_ = true;
        }
        sound_->feed(target);
        progressed = true;
    }
}

bool ReaderSession::replay() {
    if (--playsLeft_ <= 0 || !reader_->rewind()) return false;
    started_ = false;
    picture_.reset();
    picturesDone_ = soundDone_ = firstSoundHeld_ = false;
    return true;
}

ReaderSession::Step ReaderSession::step(const FrameSink& show) {
    advanced_ = false;
    scheduledWake_.reset();
    if (!started_) return begin();

    const double wall = clock_.now();
    const double now = mediaClock_.at(wall, sound_ ? sound_->position(wall) : std::nullopt);
    bool progressed = false;

    showDuePictures(now, show, progressed);
    if (inbox_.needsAttention()) return Step::going;
    topUpSound(now, progressed);
    if (inbox_.needsAttention()) return Step::going;

    const bool picturesOver = !reader_->hasPictures() || (picturesDone_ && !picture_);
    const bool soundOver = !sound_ || (soundDone_ && !sound_->hasPending());
    double due = infinity;
    if (picturesOver && soundOver) {
        const double end = std::max(picturesEnd_, sound_ ? sound_->queuedEnd() : picturesEnd_);
        if (now + dueSlack >= end) return replay() ? Step::going : Step::ended;
        due = end;
    }
    if (picture_) due = std::min(due, pictureTime_);
    if (sound_ && !soundOver) due = std::min(due, sound_->queuedEnd() - lowWater);
    // What is already decoded, or the end, keeps a time of its own; sound waited for from the file does not.
    const double scheduled = picture_ ? pictureTime_ : picturesOver && soundOver ? due : infinity;
    if (std::isfinite(scheduled)) scheduledWake_ = mediaClock_.wallFor(scheduled);
    if (!std::isfinite(due)) due = now + longestSleep;
    if (due <= now + dueSlack) {
        if (progressed) return Step::going;
        due = now + idleSleep;
    }
    clock_.sleepUntil(std::min(mediaClock_.wallFor(due), wall + longestSleep));
    return Step::going;
}

void ReaderSession::pause() {
    if (started_) mediaClock_.pause(clock_.now());
    if (sound_) sound_->setPaused(true);
}

void ReaderSession::resume() {
    const double wall = clock_.now();
    if (started_) mediaClock_.resume(wall);
    if (sound_) {
        sound_->setPaused(false);
        sound_->startCounting(wall);
    }
}

}  // namespace rt::mediafoundation

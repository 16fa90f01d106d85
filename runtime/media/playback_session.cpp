#include "runtime/media/playback_session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace rt::media {
namespace {

// The sound output is topped up when less than lowWater seconds are queued ahead of the playing position, to
// highWater seconds ahead. Enough to ride out a busy moment, little enough to stop and pause at once.
constexpr double lowWater = 0.12;
constexpr double highWater = 0.25;
// A late picture is dropped rather than shown behind its time, but never so many in a row that the screen stands
// still for longer than this.
constexpr double longestPictureGap = 0.5;
// The longest single wait: a safety net should an interruption of the clock be lost to another sleeper.
constexpr double longestSleep = 0.1;
// A wait when nothing is due and nothing could be done, so that an odd file cannot make the worker spin.
constexpr double idleSleep = 0.01;
// A first frame this far from the file's declared start has a broken start time; playing starts from the frame.
constexpr double largestStartOffset = 1.0;
// Anything due within this much counts as due now. Media and wall times pass through a subtraction and an addition
// on their way to the clock and back, and the rounding must not leave a deadline a hair in the future for ever.
constexpr double dueSlack = 1e-6;
// How long one step waits for the sound output to open before it lets the worker look at its commands.
constexpr std::chrono::milliseconds openingPoll{5};

constexpr double infinity = std::numeric_limits<double>::infinity();

}  // namespace

PlaybackSession::PlaybackSession(rt::Clock& clock, const PlaybackOptions& options, NeedsAttention needsAttention)
    : clock_(clock),
      needsAttention_(std::move(needsAttention)),
      volume_(options.volume),
      mute_(options.mute),
      pictures_(options.videoArea),
      playsLeft_(std::max(1, options.playCount)) {}

PlaybackSession::~PlaybackSession() = default;

std::unique_ptr<PlaybackSession> PlaybackSession::open(const std::string& path, const PlaybackOptions& options,
                                                       const AudioOpener& openAudio, rt::Clock& clock,
                                                       MediaSource::ShouldStop stopAsked,
                                                       NeedsAttention needsAttention) {
    std::unique_ptr<MediaSource> source = MediaSource::open(path, stopAsked, options.videoArea);
    // A read that returns only after the owner has given up on the worker must not go on to open the sound device
    // through a backend that may be gone.
    if (!source || stopAsked()) return nullptr;

    std::unique_ptr<PlaybackSession> session(new PlaybackSession(clock, options, std::move(needsAttention)));
    session->source_ = std::move(source);
    MediaSource& opened = *session->source_;
    if (opened.has(StreamKind::audio)) {
        session->soundRate_ = opened.audioSampleRate();
        if (openAudio)
            session->opening_ =
                std::make_unique<AudioOpening>(openAudio, session->soundRate_, std::min(opened.audioChannels(), 2));
        else
            session->keepSound(nullptr);
    }
    return session;
}

void PlaybackSession::keepSound(std::unique_ptr<rt::AudioOutput> output) {
    if (output || !source_->has(StreamKind::video)) {
        sound_.emplace(std::move(output), soundRate_, volume_, mute_);
        return;
    }
    // Silent sound beside a picture adds nothing the picture does not time already; skip its decoding.
    source_->dropAudio();
    av_frame_unref(soundFrame_.get());
    firstSoundHeld_ = false;
}

void PlaybackSession::resetProgress() {
    started_ = clockRunning_ = false;
    av_frame_unref(picture_.get());
    av_frame_unref(soundFrame_.get());
    picturePending_ = picturesDone_ = false;
    firstSoundHeld_ = soundBlocked_ = soundDone_ = false;
}

PlaybackSession::Step PlaybackSession::begin() {
    if (source_->has(StreamKind::video) && !picturesDone_ && !picturePending_) fillPicture();
    if (!picturePending_ && soundKept() && !soundDone_ && !firstSoundHeld_) {
        switch (source_->next(StreamKind::audio, *soundFrame_)) {
            case MediaSource::Next::frame:
                firstSoundHeld_ = true;
                break;
            case MediaSource::Next::finished:
                soundDone_ = true;
                break;
            case MediaSource::Next::later:
                break;
        }
    }
    if (picturePending_ || firstSoundHeld_) {
        double origin = source_->startTime();
        const double first = picturePending_   ? pictureTime_
                             : firstSoundHeld_ ? source_->frameTime(StreamKind::audio, *soundFrame_)
                                               : origin;
        if (std::isfinite(first) && std::abs(first - origin) > largestStartOffset) origin = first;
        origin_ = lastShownAt_ = picturesEnd_ = origin;
        started_ = true;
        return Step::started;
    }
    const bool picturesOver = !source_->has(StreamKind::video) || picturesDone_;
    const bool soundOver = !soundKept() || soundDone_;
    return picturesOver && soundOver ? Step::unplayable : Step::going;
}

PlaybackSession::Step PlaybackSession::startWhenSoundIsReady(const FrameSink& show) {
    // The pictures due at the start are shown while the sound output may still be opening: they stand still until
    // the clock runs, and the clock runs only with the sound, so nothing is out of step.
    bool progressed = false;
    showDuePictures(origin_, show, progressed);
    if (needsAttention_()) return Step::going;
    if (opening_) {
        if (!opening_->wait(openingPoll)) return Step::going;
        keepSound(opening_->take());
        opening_.reset();
    }
    startClock();
    return Step::going;
}

void PlaybackSession::startClock() {
    const double wall = clock_.now();
    mediaClock_.start(origin_, wall);
    if (sound_) {
        sound_->restart(origin_);
        sound_->startCounting(wall);
        if (firstSoundHeld_) {
            sound_->take(*soundFrame_, source_->frameTime(StreamKind::audio, *soundFrame_));
            av_frame_unref(soundFrame_.get());
            firstSoundHeld_ = false;
        }
    }
    clockRunning_ = true;
}

void PlaybackSession::fillPicture() {
    switch (source_->next(StreamKind::video, *picture_)) {
        case MediaSource::Next::frame: {
            double time = source_->frameTime(StreamKind::video, *picture_);
            if (!std::isfinite(time)) time = started_ ? lastPictureTime_ + pictureDuration_ : source_->startTime();
            pictureDuration_ = source_->pictureDuration(*picture_);
            pictureTime_ = lastPictureTime_ = time;
            picturePending_ = true;
            break;
        }
        // Nothing yet: a stop is waiting, or the picture's packets lie further on in the file than the sound's
        // queue allows, and the sound's progress will bring them.
        case MediaSource::Next::later:
            break;
        case MediaSource::Next::finished:
            picturesDone_ = true;
            break;
    }
}

void PlaybackSession::showDuePictures(double now, const FrameSink& show, bool& progressed) {
    if (!source_->has(StreamKind::video)) return;
    if (!picturePending_ && !picturesDone_) fillPicture();
    while (picturePending_ && now + dueSlack >= pictureTime_) {
        const bool late = now >= pictureTime_ + pictureDuration_ && now - lastShownAt_ < longestPictureGap;
        if (!late) {
            if (std::shared_ptr<const rt::Image> image = pictures_.convert(*picture_)) show(std::move(image));
            lastShownAt_ = now;
        }
        picturesEnd_ = std::max(picturesEnd_, pictureTime_ + pictureDuration_);
        av_frame_unref(picture_.get());
        picturePending_ = false;
        progressed = advanced_ = true;
        if (needsAttention_()) return;
        fillPicture();
    }
}

void PlaybackSession::topUpSound(double now, bool& progressed) {
    soundBlocked_ = false;
    if (!sound_ || sound_->queuedEnd() > now + lowWater + dueSlack) return;
    const double target = now + highWater;
    while (sound_->queuedEnd() < target) {
        if (!sound_->hasPending()) {
            if (soundDone_) break;
            const MediaSource::Next next = source_->next(StreamKind::audio, *soundFrame_);
            if (next == MediaSource::Next::later) {
                soundBlocked_ = true;
                break;
            }
            if (next == MediaSource::Next::finished) {
                soundDone_ = true;
                sound_->drain();
            } else {
                sound_->take(*soundFrame_, source_->frameTime(StreamKind::audio, *soundFrame_));
                av_frame_unref(soundFrame_.get());
                advanced_ = true;
            }
        }
        sound_->feed(target);
        progressed = true;
    }
}

bool PlaybackSession::replay() {
    if (--playsLeft_ <= 0) return false;
    if (!source_->rewind()) return false;
    resetProgress();
    return true;
}

PlaybackSession::Step PlaybackSession::step(const FrameSink& show) {
    advanced_ = false;
    scheduledWake_.reset();
    if (!started_) return begin();
    if (!clockRunning_) return startWhenSoundIsReady(show);

    const double wall = clock_.now();
    const double now = mediaClock_.at(wall, sound_ ? sound_->position(wall) : std::nullopt);
    bool progressed = false;

    showDuePictures(now, show, progressed);
    if (needsAttention_()) return Step::going;
    topUpSound(now, progressed);
    if (needsAttention_()) return Step::going;

    const bool picturesOver = !source_->has(StreamKind::video) || (picturesDone_ && !picturePending_);
    const bool soundOver = !sound_ || (soundDone_ && !sound_->hasPending());
    double due = infinity;
    if (picturesOver && soundOver) {
        const double end = std::max(picturesEnd_, sound_ ? sound_->queuedEnd() : picturesEnd_);
        if (now + dueSlack >= end) return replay() ? Step::going : Step::ended;
        due = end;
    }
    if (picturePending_) due = std::min(due, pictureTime_);
    if (sound_ && !soundOver && !soundBlocked_) due = std::min(due, sound_->queuedEnd() - lowWater);
    // What is already decoded, or the end, keeps a time of its own; sound waited for from the file does not.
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

void PlaybackSession::pause() {
    if (clockRunning_) mediaClock_.pause(clock_.now());
    if (sound_) sound_->setPaused(true);
}

void PlaybackSession::resume() {
    const double wall = clock_.now();
    if (clockRunning_) mediaClock_.resume(wall);
    if (sound_) {
        sound_->setPaused(false);
        sound_->startCounting(wall);
    }
}

}  // namespace rt::media

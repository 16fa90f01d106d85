#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/pictures/image.h"
#include "runtime/playback/command_inbox.h"
#include "runtime/playback/media_clock.h"
#include "runtime/playback/reader.h"
#include "runtime/playback/sound_feed.h"
#include "runtime/playback/sound_opening.h"
#include "runtime/ports/clock.h"
#include "runtime/ports/media_playback.h"

namespace rt::playback {

// One opening of a file, played from its start, whatever reads it: it shows the first picture while the sound
// output is still opening, starts the clock once the output is known, then in each step shows the picture that is
// due, keeps the sound output a little ahead, lets the output's position steer the clock, and sleeps until the next
// thing is due. It knows nothing of play states; the state machine drives it and reports. Everything here runs on
// the worker thread, except the opening of the sound output.
class Scheduler {
public:
    using FrameSink = std::function<void(std::shared_ptr<const rt::Image>)>;
    enum class Step {
        going,       // nothing to report
        started,     // the first frames are read and playing has begun (the clock may still wait for the sound)
        ended,       // the last play has reached its end
        unplayable,  // the file decoded to nothing
    };

    // Null when the file cannot be played. The sound output is opened in the background meanwhile.
    static std::unique_ptr<Scheduler> open(const std::string& path, const PlaybackOptions& options,
                                           const ReaderOpener& openReader, const SoundOpener& openSound,
                                           rt::Clock& clock, const CommandInbox& inbox);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Does what is due now and sleeps on the clock until the next thing is due; returns early for a command.
    Step step(const FrameSink& show);

    bool started() const { return started_; }
    // Whether the last step showed or passed over a picture, or took sound read from the file. Silence that fills
    // a gap in the sound's times is no progress: a file whose times jump ahead would otherwise play nothing for as
    // long as the jump.
    bool advanced() const { return advanced_; }
    // The wall time the last step's wait was for, when it waited on the file's own schedule: for a picture already
    // read, or for the end of the last one. A still picture shown for seconds is no stall (see StallWatch).
    std::optional<double> scheduledWake() const { return scheduledWake_; }
    void pause();
    void resume();
    // The sound output's opening while it is still under way, so that the scheduler can close without waiting for
    // the device; whoever takes it closes the output on this thread later.
    std::unique_ptr<SoundOpening> abandonOpening() { return std::move(opening_); }

private:
    Scheduler(std::unique_ptr<Reader> reader, rt::Clock& clock, const PlaybackOptions& options,
              const CommandInbox& inbox);

    bool soundKept() const { return sound_.has_value() || opening_ != nullptr; }
    void keepSound(std::unique_ptr<rt::AudioOutput> output);
    bool readSound(std::vector<std::int16_t>& into, double& time);
    Step begin();
    Step startWhenSoundIsReady(const FrameSink& show);
    void startClock();
    // The media time at wall time `wall`, steered by the sound output's position.
    double mediaNow(double wall);
    void fillPicture();
    void showDuePictures(double now, const FrameSink& show, bool& progressed);
    void topUpSound(double now, bool& progressed);
    bool replay();
    void resetProgress();

    std::unique_ptr<Reader> reader_;
    Reader::Facts facts_;
    rt::Clock& clock_;
    const CommandInbox& inbox_;
    std::optional<SoundFeed> sound_;
    std::unique_ptr<SoundOpening> opening_;  // until the sound output is known
    int volume_;
    bool mute_;
    MediaClock mediaClock_;
    int playsLeft_;

    bool started_ = false;
    bool advanced_ = false;
    std::optional<double> scheduledWake_;
    bool clockRunning_ = false;
    double origin_ = 0;
    bool picturePending_ = false;  // the reader holds the next picture, waiting for its time
    bool picturesDone_ = false;
    double pictureTime_ = 0;
    double pictureDuration_ = 0;
    bool durationStated_ = false;  // the last picture read stated its own length
    double lastPictureTime_ = 0;
    double lastShownAt_ = 0;
    double picturesEnd_ = 0;

    std::vector<std::int16_t> samples_;  // the sound just read; the first of a play waits here for the clock
    double firstSoundTime_ = 0;
    bool firstSoundHeld_ = false;
    bool soundBlocked_ = false;
    bool soundDone_ = false;
};

}  // namespace rt::playback

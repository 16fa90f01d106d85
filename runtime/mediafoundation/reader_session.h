#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/backend.h"
#include "runtime/clock.h"
#include "runtime/mediafoundation/media_reader.h"
#include "runtime/mediafoundation/picture_scaler.h"
#include "runtime/playback.h"
#include "runtime/playback/command_inbox.h"
#include "runtime/playback/media_clock.h"
#include "runtime/playback/play_state_machine.h"
#include "runtime/playback/sound_feed.h"

namespace rt::mediafoundation {

// Opens the sound output for a file's sound; null when there is no device, and the file then plays silently at
// true speed. Called on the worker thread.
using AudioOpener = std::function<std::unique_ptr<rt::AudioOutput>(int sampleRate, int channels)>;

// One opening of the file through the source reader, played from its start: it shows the first picture and starts
// the clock, then in each step shows the picture that is due, keeps the sound output a little ahead, lets the sound
// output's position steer the clock, and sleeps until the next thing is due. It knows nothing of play states.
class ReaderSession final : public playback::PlaySession {
public:
    // Null when the file cannot be played.
    static std::unique_ptr<ReaderSession> open(const std::string& path, const PlaybackOptions& options,
                                               const AudioOpener& openAudio, rt::Clock& clock,
                                               const playback::CommandInbox& inbox);

    Step step(const FrameSink& show) override;
    bool started() const override { return started_; }
    bool advanced() const override { return advanced_; }
    std::optional<double> scheduledWake() const override { return scheduledWake_; }
    void pause() override;
    void resume() override;

private:
    ReaderSession(std::unique_ptr<MediaReader> reader, const PlaybackOptions& options, rt::Clock& clock,
                  const playback::CommandInbox& inbox);

    Step begin();
    void startClock();
    void fillPicture();
    void showDuePictures(double now, const FrameSink& show, bool& progressed);
    void topUpSound(double now, bool& progressed);
    bool readSound();
    bool replay();
    std::shared_ptr<const rt::Image> fitted(rt::Image& visible);

    std::unique_ptr<MediaReader> reader_;
    rt::Clock& clock_;
    const playback::CommandInbox& inbox_;
    rt::PixelSize area_;
    int playsLeft_;
    std::optional<playback::SoundFeed> sound_;
    playback::MediaClock mediaClock_;
    PictureScaler scaler_;
    rt::Image decoded_;
    std::vector<std::int16_t> soundScratch_;

    bool started_ = false;
    bool advanced_ = false;
    std::optional<double> scheduledWake_;
    double origin_ = 0;
    std::shared_ptr<const rt::Image> picture_;  // the next picture, waiting for its time
    bool picturesDone_ = false;
    double pictureTime_ = 0;
    double pictureDuration_ = 0;
    double lastShownAt_ = 0;
    double picturesEnd_ = 0;
    bool firstSoundHeld_ = false;
    double firstSoundTime_ = 0;
    bool soundDone_ = false;
};

}  // namespace rt::mediafoundation

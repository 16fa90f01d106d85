#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/clock.h"
#include "runtime/image.h"
#include "runtime/media/audio_feed.h"
#include "runtime/media/audio_opening.h"
#include "runtime/media/ffmpeg_handles.h"
#include "runtime/media/media_source.h"
#include "runtime/media/picture_converter.h"
#include "runtime/media/playback.h"
#include "runtime/playback/media_clock.h"

namespace rt::media {

// One opening of the file, played from its start: it decodes the first frames, shows the first picture, starts the
// clock once the sound output is open, then in each step shows the picture that is due, keeps the sound output a
// little ahead, and sleeps until the next thing is due. It knows nothing of play states or commands; the worker
// drives it and reports. Everything here runs on the worker thread, except the opening of the sound output.
class PlaybackSession {
public:
    using FrameSink = std::function<void(std::shared_ptr<const rt::Image>)>;
    // True when the worker has a command to carry out; long decoding and waiting give way to it.
    using NeedsAttention = std::function<bool()>;

    // Null when the file cannot be played. `stopAsked` abandons the opening and any blocking read. The sound output
    // is opened in the background meanwhile.
    static std::unique_ptr<PlaybackSession> open(const std::string& path, const PlaybackOptions& options,
                                                 const AudioOpener& openAudio, rt::Clock& clock,
                                                 MediaSource::ShouldStop stopAsked, NeedsAttention needsAttention);
    ~PlaybackSession();

    enum class Step {
        going,       // nothing for the worker to report
        started,     // the first frames are decoded and playing has begun (the clock may still wait for the sound)
        ended,       // the last play has reached its end
        unplayable,  // the file decoded to nothing
    };
    Step step(const FrameSink& show);

    bool started() const { return started_; }
    // Whether the last step showed or passed over a picture, or took sound decoded from the file. Silence that fills
    // a gap in the sound's timestamps is no progress: a file whose times jump ahead would otherwise play nothing
    // for as long as the jump.
    bool advanced() const { return advanced_; }
    // The wall time the last step's wait was for, when it waited on the file's own schedule: for a picture already
    // decoded, or for the end of the last one. A still picture shown for seconds is no stall (see StallWatch).
    std::optional<double> scheduledWake() const { return scheduledWake_; }
    void pause();
    void resume();
    // The sound output's opening while it is still under way, so that the session can close without waiting for
    // the device; whoever takes it closes the output on this thread later.
    std::unique_ptr<AudioOpening> abandonOpening() { return std::move(opening_); }

private:
    PlaybackSession(rt::Clock& clock, const PlaybackOptions& options, NeedsAttention needsAttention);

    bool soundKept() const { return sound_.has_value() || opening_ != nullptr; }
    void keepSound(std::unique_ptr<rt::AudioOutput> output);
    Step begin();
    Step startWhenSoundIsReady(const FrameSink& show);
    void startClock();
    void fillPicture();
    void showDuePictures(double now, const FrameSink& show, bool& progressed);
    void topUpSound(double now, bool& progressed);
    bool replay();
    void resetProgress();

    rt::Clock& clock_;
    NeedsAttention needsAttention_;
    std::unique_ptr<MediaSource> source_;
    std::optional<AudioFeed> sound_;
    std::unique_ptr<AudioOpening> opening_;  // until the sound output is known
    int soundRate_ = 0;
    int volume_;
    bool mute_;
    PictureConverter pictures_;
    playback::MediaClock mediaClock_;
    int playsLeft_;

    bool started_ = false;
    bool advanced_ = false;
    std::optional<double> scheduledWake_;
    bool clockRunning_ = false;
    double origin_ = 0;
    ff::FramePtr picture_ = ff::makeFrame();
    bool picturePending_ = false;
    bool picturesDone_ = false;
    double pictureTime_ = 0;
    double pictureDuration_ = 0;
    double lastPictureTime_ = 0;
    double lastShownAt_ = 0;
    double picturesEnd_ = 0;

    ff::FramePtr soundFrame_ = ff::makeFrame();
    bool firstSoundHeld_ = false;
    bool soundBlocked_ = false;
    bool soundDone_ = false;
};

}  // namespace rt::media

#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "runtime/forms/control.h"
#include "runtime/forms/player_menu.h"
#include "runtime/ports/media_playback.h"

namespace rt {

// The settings a media player holds in its form's design. Only URL changes at run time.
struct MediaPlayerSettings {
    double rate = 1.0;
    std::int32_t balance = 0;
    double currentPosition = 0.0;
    std::string defaultFrame;
    std::int32_t playCount = 1;
    bool autoStart = true;
    std::int32_t currentMarker = 0;
    bool invokeURLs = true;
    std::string baseURL;
    std::int32_t volume = 50;
    bool mute = false;
    std::string uiMode = "full";
    bool stretchToFit = false;
    bool windowlessVideo = false;
    bool enabled = true;
    bool enableContextMenu = true;
    bool fullScreen = false;
    std::string SAMIStyle, SAMILang, SAMIFilename, captioningID;
    bool enableErrorDialogs = false;
    // Hundredths of a millimetre.
    std::int32_t extentWidth = 20981;
    std::int32_t extentHeight = 17171;
};

// The media player control. Naming a file through URL (with autoStart) opens and plays it; every
// change of the play state raises PlayStateChange on the main thread, with playState() already
// reading the new state. The picture is shown at its own size, centred in the video area, scaled
// down only when larger; the strips it leaves are black. The lowest `controlStripHeight` rows of
// the control are its transport strip, which this player leaves empty.
class MediaPlayer final : public Control, private PlaybackListener {
public:
    static constexpr int controlStripHeight = 67;

    MediaPlayer(Form& owner, std::string name, TwipsRect rect);
    ~MediaPlayer() override;

    MediaPlayerSettings settings;

    const std::string& URL() const { return url_; }
    void setURL(const std::string& url);
    std::int32_t playState() const { return static_cast<std::int32_t>(state_); }

    // The transport operations, as the player's own menu offers them. Stop takes effect at once: the player
    // reports the stopped state itself and lets go of the playback, whose worker may be stuck in a read. Play after
    // any stop opens the file again from its start.
    void play();
    void pause();
    void stop();

    std::function<void(std::int32_t newState)> PlayStateChange;

    PixelRect videoArea() const;
    void paint(Image& contents, const PixelRect& clip) const override;
    // The picture, black around it and the strip below cover the whole rectangle: each new picture is drawn once.
    bool opaque() const override { return true; }
    bool pointerDown(MouseButton button, PixelPoint position) override;
    bool pointerUp(MouseButton button, PixelPoint position) override;
    bool pointerMove(PixelPoint position) override;
    // While its menu is open the player takes every pointer event, so a click anywhere closes it.
    bool holdsPointer() const override { return menu_.isOpen(); }

private:
    // Called on the decoding thread.
    void stateChanged(PlayState state) override;
    void frameReady(std::shared_ptr<const Image> frame) override;

    void start();
    void applyState(PlayState state);
    void showLatestFrame();
    PixelRect frameRect(const Image& frame) const;

    std::string url_;
    PlayState state_ = PlayState::undefined;
    std::shared_ptr<const Image> shown_;
    PlayerMenu menu_;

    // The decoding thread leaves the newest frame here; the main thread takes it. Frames the main
    // thread had no time for are replaced, never queued.
    std::mutex frameMutex_;
    std::shared_ptr<const Image> latest_;
    bool frameTaskPending_ = false;
    // Keeps posted tasks from reaching a player that is gone.
    std::shared_ptr<MediaPlayer*> alive_;
    // Counts the playbacks this player has let go of; news a playback posted before it was let go carries an older
    // count and is dropped, so a stopped player never turns back to what the old playback was doing.
    std::atomic<unsigned> generation_{0};

    std::unique_ptr<PlaybackControl> playback_;
};

}  // namespace rt

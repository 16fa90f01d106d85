#include "runtime/forms/media_player.h"

#include <algorithm>

#include "runtime/application.h"
#include "runtime/forms/form.h"
#include "runtime/pictures/canvas.h"

namespace rt {

namespace {
constexpr std::uint32_t black = 0x000000;
}

MediaPlayer::MediaPlayer(Form& owner, std::string name, TwipsRect rect)
    : Control(owner, std::move(name), rect), alive_(std::make_shared<MediaPlayer*>(this)) {}

MediaPlayer::~MediaPlayer() {
    // Stop the decoding thread before the members it reports to go away.
    playback_.reset();
}

void MediaPlayer::setURL(const std::string& url) {
    url_ = url;
    ++generation_;
    playback_.reset();
    if (url_.empty() || !settings.autoStart) return;
    start();
}

void MediaPlayer::start() {
    PlaybackOptions options;
    const PixelRect area = videoArea();
    options.videoArea = {area.width, area.height};
    options.videoScale = form().scale();
    options.volume = std::clamp(settings.volume, 0, 100);
    options.mute = settings.mute;
    options.rate = settings.rate;
    options.playCount = std::max(1, settings.playCount);
    Application& app = form().app();
    playback_ = app.playbackFactory(Badge<MediaPlayer>{})(app.shownPath(url_), options, *this);
}

void MediaPlayer::play() {
    if (playback_ && state_ != PlayState::stopped) {
        playback_->play();
        return;
    }
    // After a stop, whether the reader, the end of the file or the playback's watchdog made it, the file is opened
    // again from its start by a new playback.
    if (url_.empty()) return;
    ++generation_;
    playback_.reset();
    start();
}
void MediaPlayer::pause() {
    if (playback_) playback_->pause();
}
void MediaPlayer::stop() {
    if (!playback_) return;
    // The command lets a worker that is not stuck release the file and the sound device at once; the player does
    // not wait for it to report.
    playback_->stop();
    ++generation_;
    playback_.reset();
    if (state_ != PlayState::stopped) applyState(PlayState::stopped);
}

PixelRect MediaPlayer::videoArea() const {
    PixelRect area = pixelRect();
    area.height = std::max(0, area.height - controlStripHeight);
    return area;
}

PixelRect MediaPlayer::frameRect(const Image& frame) const {
    const PixelRect area = videoArea();
    return {area.x + (area.width - frame.width) / 2, area.y + (area.height - frame.height) / 2, frame.width,
            frame.height};
}

void MediaPlayer::paint(Image& contents, const PixelRect& clip) const {
    if (shown_) {
        // The picture covers its own rectangle; only the margin around it is painted black.
        const PixelRect placed = frameRect(*shown_);
        fillAround(contents, pixelRect(), placed.intersect(videoArea()), black, clip);
        drawImage(contents, *shown_, {placed.x, placed.y}, clip.intersect(videoArea()));
    } else {
        fillRect(contents, pixelRect(), black, clip);
    }
    menu_.paint(contents, clip);
}

void MediaPlayer::stateChanged(PlayState state) {
    form().app().post([alive = std::weak_ptr(alive_), state, generation = generation_.load()] {
        auto player = alive.lock();
        if (player && (*player)->generation_ == generation) (*player)->applyState(state);
    });
}

void MediaPlayer::applyState(PlayState state) {
    // Each change is raised once, whether the player or its playback noticed it first.
    if (state == state_) return;
    state_ = state;
    // The intro is on the screen: a good time to ready what comes after it, away from its start.
    if (state == PlayState::playing) form().app().preparePicturesAhead(Badge<MediaPlayer>{});
    if (PlayStateChange) PlayStateChange(static_cast<std::int32_t>(state));
}

void MediaPlayer::frameReady(std::shared_ptr<const Image> frame) {
    {
        std::lock_guard lock(frameMutex_);
        latest_ = std::move(frame);
        if (frameTaskPending_) return;
        frameTaskPending_ = true;
    }
    form().app().post([alive = std::weak_ptr(alive_)] {
        if (auto player = alive.lock()) (*player)->showLatestFrame();
    });
}

void MediaPlayer::showLatestFrame() {
    std::shared_ptr<const Image> frame;
    {
        std::lock_guard lock(frameMutex_);
        frame = std::move(latest_);
        frameTaskPending_ = false;
    }
    if (!frame) return;
    // Only the picture's own rectangle changes, unless the picture changed its size.
    const bool sameSize = shown_ && shown_->width == frame->width && shown_->height == frame->height;
    shown_ = std::move(frame);
    invalidate(sameSize ? frameRect(*shown_) : videoArea());
}

bool MediaPlayer::pointerDown(MouseButton button, PixelPoint position) {
    if (menu_.isOpen()) {
        // The press of a click outside the menu's items closes the menu at the release.
        return true;
    }
    if (button == MouseButton::right && settings.enableContextMenu && videoArea().contains(position)) {
        invalidate(menu_.open(position, videoArea()));
        return true;
    }
    return false;
}

bool MediaPlayer::pointerUp(MouseButton button, PixelPoint position) {
    if (!menu_.isOpen()) return false;
    // The release of the right click that opened the menu leaves it open.
    if (button == MouseButton::right && menu_.justOpened()) {
        menu_.settle();
        return true;
    }
    const PlayerMenu::Choice choice = menu_.choiceAt(position);
    invalidate(menu_.close());
    switch (choice) {
        case PlayerMenu::Choice::play:
            play();
            break;
        case PlayerMenu::Choice::pause:
            pause();
            break;
        case PlayerMenu::Choice::stop:
            stop();
            break;
        case PlayerMenu::Choice::none:
            break;
    }
    return true;
}

bool MediaPlayer::pointerMove(PixelPoint position) {
    if (!menu_.isOpen()) return false;
    invalidate(menu_.hover(position));
    return true;
}

}  // namespace rt

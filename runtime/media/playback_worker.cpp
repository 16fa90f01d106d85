#include "runtime/media/playback_worker.h"

#include <algorithm>
#include <chrono>

namespace rt::media {
namespace {

// While a closed session's sound output is still opening, the idle worker looks this often whether it has opened,
// so that the device is released soon after.
constexpr std::chrono::milliseconds leftoverPoll{20};

}  // namespace

PlaybackWorker::PlaybackWorker(std::string path, PlaybackOptions options, AudioOpener openAudio, rt::Clock& clock,
                               playback::ListenerLink& link, playback::StallWatch& watch, playback::CommandInbox& inbox)
    : path_(std::move(path)),
      options_(options),
      openAudio_(std::move(openAudio)),
      clock_(clock),
      link_(link),
      watch_(watch),
      inbox_(inbox),
      sink_([this](std::shared_ptr<const rt::Image> image) { show(std::move(image)); }) {}

PlaybackWorker::~PlaybackWorker() = default;

void PlaybackWorker::run() noexcept {
    try {
        open();
    } catch (...) {
        fail();
    }
    while (!inbox_.quitting()) {
        try {
            while (std::optional<playback::Command> command = inbox_.take()) {
                if (inbox_.quitting()) break;
                carryOut(*command);
            }
            if (inbox_.quitting()) break;
            closeOpenedLeftovers();
            if (session_ && (state_ == PlayState::transitioning || state_ == PlayState::playing))
                step();
            else if (leftovers_.empty())
                inbox_.waitForCommand();
            else
                inbox_.waitForCommand(leftoverPoll);
        } catch (...) {
            fail();
        }
    }
    // The sound output and the file are released here, on the thread that used them. An opening still under way
    // is waited for: its thread may be using the caller's backend, which must not go away beneath it.
    try {
        session_.reset();
        leftovers_.clear();
    } catch (...) {
    }
}

void PlaybackWorker::closeSession() noexcept {
    if (!session_) return;
    // A stop must not wait for a slow sound device: the opening finishes on its own and its output is closed later.
    if (std::unique_ptr<AudioOpening> opening = session_->abandonOpening()) {
        try {
            leftovers_.push_back(std::move(opening));
        } catch (...) {
            // Out of memory: then it is waited for here after all.
        }
    }
    session_.reset();
}

void PlaybackWorker::closeOpenedLeftovers() noexcept {
    std::erase_if(leftovers_, [](const std::unique_ptr<AudioOpening>& opening) {
        return opening->wait(std::chrono::milliseconds{0});
    });
}

void PlaybackWorker::open() {
    setState(PlayState::transitioning);
    session_ = PlaybackSession::open(
        path_, options_, openAudio_, clock_, [this] { return inbox_.stopAsked(); },
        [this] { return inbox_.needsAttention(); });
    if (!session_) setState(PlayState::stopped);
}

void PlaybackWorker::carryOut(playback::Command command) {
    switch (command) {
        case playback::Command::play:
            if (state_ == PlayState::paused && session_) {
                session_->resume();
                setState(session_->started() ? PlayState::playing : PlayState::transitioning);
            } else if (state_ == PlayState::stopped) {
                open();
            }
            break;
        case playback::Command::pause:
            if (session_ && (state_ == PlayState::playing || state_ == PlayState::transitioning)) {
                session_->pause();
                setState(PlayState::paused);
            }
            break;
        case playback::Command::stop:
            if (state_ != PlayState::stopped) {
                closeSession();
                setState(PlayState::stopped);
            }
            break;
    }
}

void PlaybackWorker::step() {
    const PlaybackSession::Step result = session_->step(sink_);
    if (!inbox_.quitting()) {
        if (session_->advanced()) watch_.progressed(clock_.now());
        if (const std::optional<double> wake = session_->scheduledWake()) watch_.waitingUntil(*wake);
    }
    switch (result) {
        case PlaybackSession::Step::going:
            break;
        case PlaybackSession::Step::started:
            setState(PlayState::playing);
            break;
        case PlaybackSession::Step::ended:
            setState(PlayState::mediaEnded);
            closeSession();
            setState(PlayState::stopped);
            break;
        case PlaybackSession::Step::unplayable:
            closeSession();
            setState(PlayState::stopped);
            break;
    }
}

void PlaybackWorker::fail() noexcept {
    closeSession();
    setState(PlayState::stopped);
}

void PlaybackWorker::setState(PlayState state) noexcept {
    if (state == state_) return;
    state_ = state;
    // The owner is tearing the player down and wants no more news.
    if (inbox_.quitting()) return;
    watch_.entered(state, clock_.now());
    link_.stateChanged(state);
}

void PlaybackWorker::show(std::shared_ptr<const rt::Image> image) noexcept {
    if (inbox_.quitting()) return;
    link_.frameReady(std::move(image));
}

}  // namespace rt::media

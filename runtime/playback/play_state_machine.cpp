#include "runtime/playback/play_state_machine.h"

namespace rt::playback {

PlayStateMachine::PlayStateMachine(const WorkerPorts& ports, SessionOpener openSession)
    : ports_(ports),
      openSession_(std::move(openSession)),
      sink_([this](std::shared_ptr<const rt::Image> image) { show(std::move(image)); }) {}

PlayStateMachine::~PlayStateMachine() = default;

void PlayStateMachine::run() noexcept {
    try {
        open();
    } catch (...) {
        fail();
    }
    CommandInbox& inbox = ports_.inbox;
    while (!inbox.quitting()) {
        try {
            while (std::optional<Command> command = inbox.take()) {
                if (inbox.quitting()) break;
                carryOut(*command);
            }
            if (inbox.quitting()) break;
            if (session_ && (state_ == PlayState::transitioning || state_ == PlayState::playing))
                step();
            else
                inbox.waitForCommand();
        } catch (...) {
            fail();
        }
    }
    // The file and the sound output are released here, on the thread that used them.
    session_.reset();
}

void PlayStateMachine::open() {
    setState(PlayState::transitioning);
    session_ = openSession_(ports_.inbox);
    if (!session_) setState(PlayState::stopped);
}

void PlayStateMachine::carryOut(Command command) {
    switch (command) {
        case Command::play:
            if (state_ == PlayState::paused && session_) {
                session_->resume();
                setState(session_->started() ? PlayState::playing : PlayState::transitioning);
            } else if (state_ == PlayState::stopped) {
                open();
            }
            break;
        case Command::pause:
            if (session_ && (state_ == PlayState::playing || state_ == PlayState::transitioning)) {
                session_->pause();
                setState(PlayState::paused);
            }
            break;
        case Command::stop:
            if (state_ != PlayState::stopped) {
                session_.reset();
                setState(PlayState::stopped);
            }
            break;
    }
}

void PlayStateMachine::step() {
    const PlaySession::Step result = session_->step(sink_);
    if (!ports_.inbox.quitting()) {
        if (session_->advanced()) ports_.watch.progressed(ports_.clock.now());
        if (const std::optional<double> wake = session_->scheduledWake()) ports_.watch.waitingUntil(*wake);
    }
    switch (result) {
        case PlaySession::Step::going:
            break;
        case PlaySession::Step::started:
            setState(PlayState::playing);
            break;
        case PlaySession::Step::ended:
            setState(PlayState::mediaEnded);
            session_.reset();
            setState(PlayState::stopped);
            break;
        case PlaySession::Step::unplayable:
            session_.reset();
            setState(PlayState::stopped);
            break;
    }
}

void PlayStateMachine::fail() noexcept {
    session_.reset();
    setState(PlayState::stopped);
}

void PlayStateMachine::setState(PlayState state) noexcept {
    if (state == state_) return;
    state_ = state;
    // The owner is tearing the player down and wants no more news.
    if (ports_.inbox.quitting()) return;
    ports_.watch.entered(state, ports_.clock.now());
    ports_.link.stateChanged(state);
}

void PlayStateMachine::show(std::shared_ptr<const rt::Image> image) noexcept {
    if (ports_.inbox.quitting()) return;
    ports_.link.frameReady(std::move(image));
}

}  // namespace rt::playback

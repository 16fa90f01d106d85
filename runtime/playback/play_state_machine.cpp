#include "runtime/playback/play_state_machine.h"

#include <chrono>

namespace rt::playback {
namespace {

// While a stopped play's sound output is still opening, the idle worker looks this often whether it has opened, so
// that the device is released soon after.
constexpr std::chrono::milliseconds leftoverPoll{20};

}  // namespace

PlayStateMachine::PlayStateMachine(const WorkerPorts& ports, SchedulerOpener openScheduler)
    : ports_(ports),
      openScheduler_(std::move(openScheduler)),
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
            closeOpenedLeftovers();
            if (scheduler_ && (state_ == PlayState::transitioning || state_ == PlayState::playing))
                step();
            else if (leftovers_.empty())
                inbox.waitForCommand();
            else
                inbox.waitForCommand(leftoverPoll);
        } catch (...) {
            fail();
        }
    }
    // The sound output and the file are released here, on the thread that used them. An opening still under way
    // is waited for: its thread may be using the caller's backend, which must not go away beneath it.
    try {
        scheduler_.reset();
        leftovers_.clear();
    } catch (...) {
    }
}

void PlayStateMachine::closeScheduler() noexcept {
    if (!scheduler_) return;
    // A stop must not wait for a slow sound device: the opening finishes on its own and its output is closed later.
    if (std::unique_ptr<SoundOpening> opening = scheduler_->abandonOpening()) {
        try {
            leftovers_.push_back(std::move(opening));
        } catch (...) {
            // Out of memory: then it is waited for here after all.
        }
    }
    scheduler_.reset();
}

void PlayStateMachine::closeOpenedLeftovers() noexcept {
    std::erase_if(leftovers_, [](const std::unique_ptr<SoundOpening>& opening) {
        return opening->wait(std::chrono::milliseconds{0});
    });
}

void PlayStateMachine::open() {
    setState(PlayState::transitioning);
    scheduler_ = openScheduler_(ports_.inbox);
    if (!scheduler_) setState(PlayState::stopped);
}

void PlayStateMachine::carryOut(Command command) {
    switch (command) {
        case Command::play:
            if (state_ == PlayState::paused && scheduler_) {
                scheduler_->resume();
                setState(scheduler_->started() ? PlayState::playing : PlayState::transitioning);
            } else if (state_ == PlayState::stopped) {
                open();
            }
            break;
        case Command::pause:
            if (scheduler_ && (state_ == PlayState::playing || state_ == PlayState::transitioning)) {
                scheduler_->pause();
                setState(PlayState::paused);
            }
            break;
        case Command::stop:
            if (state_ != PlayState::stopped) {
                closeScheduler();
                setState(PlayState::stopped);
            }
            break;
    }
}

void PlayStateMachine::step() {
    const Scheduler::Step result = scheduler_->step(sink_);
    if (!ports_.inbox.quitting()) {
        if (scheduler_->advanced()) ports_.watch.progressed(ports_.clock.now());
        if (const std::optional<double> wake = scheduler_->scheduledWake()) ports_.watch.waitingUntil(*wake);
    }
    switch (result) {
        case Scheduler::Step::going:
            break;
        case Scheduler::Step::started:
            setState(PlayState::playing);
            break;
        case Scheduler::Step::ended:
            setState(PlayState::mediaEnded);
            closeScheduler();
            setState(PlayState::stopped);
            break;
        case Scheduler::Step::unplayable:
            closeScheduler();
            setState(PlayState::stopped);
            break;
    }
}

void PlayStateMachine::fail() noexcept {
    closeScheduler();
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

#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "runtime/pictures/image.h"
#include "runtime/playback/scheduler.h"
#include "runtime/playback/worker_ports.h"

namespace rt::playback {

// The worker's play-state machine: it carries out the commands in order, drives the scheduler while opening or
// playing, reports every change of state and every picture through the link, and tells the stall watch how it is
// getting on. A file that cannot be played, or a failure anywhere, ends in the stopped state. Once the inbox says
// quit it touches neither the clock nor the link, so that an owner who gave up waiting for it may go.
class PlayStateMachine {
public:
    // Opens the file for one play from its start; null when it cannot be played.
    using SchedulerOpener = std::function<std::unique_ptr<Scheduler>(const CommandInbox& inbox)>;

    PlayStateMachine(const WorkerPorts& ports, SchedulerOpener openScheduler);
    ~PlayStateMachine();

    // Returns once the inbox asks the worker to quit.
    void run() noexcept;

private:
    void open();
    void closeScheduler() noexcept;
    void closeOpenedLeftovers() noexcept;
    void carryOut(Command command);
    void step();
    void fail() noexcept;
    void setState(PlayState state) noexcept;
    void show(std::shared_ptr<const rt::Image> image) noexcept;

    WorkerPorts ports_;
    SchedulerOpener openScheduler_;
    PlayState state_ = PlayState::undefined;
    std::unique_ptr<Scheduler> scheduler_;
    // Sound outputs still opening for plays already stopped: they are closed here as soon as they open.
    std::vector<std::unique_ptr<SoundOpening>> leftovers_;
    Scheduler::FrameSink sink_;
};

}  // namespace rt::playback

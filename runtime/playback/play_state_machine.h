#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "runtime/image.h"
#include "runtime/playback/playback_host.h"

namespace rt::playback {

// One opening of a file, played from its start, as a decoder drives it: the state machine below calls step() while
// playing and reports what it returns.
class PlaySession {
public:
    using FrameSink = std::function<void(std::shared_ptr<const rt::Image>)>;
    enum class Step {
        going,       // nothing to report
        started,     // the first frames are decoded and playing has begun
        ended,       // the last play has reached its end
        unplayable,  // the file decoded to nothing
    };

    virtual ~PlaySession() = default;
    // Does what is due now and sleeps on the clock until the next thing is due; returns early for a command.
    virtual Step step(const FrameSink& show) = 0;
    virtual bool started() const = 0;
    // Whether the last step showed or passed over a picture, or took sound from the file.
    virtual bool advanced() const = 0;
    // The wall time the last step's wait was for, when it waited on the file's own schedule: for a picture already
    // decoded, or for the end of the last one. The stall watch does not count such a wait as quiet (see StallWatch).
    virtual std::optional<double> scheduledWake() const = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
};

// Opens the file for one play from its start; null when it cannot be played. Called on the worker thread.
using SessionOpener = std::function<std::unique_ptr<PlaySession>(const CommandInbox& inbox)>;

// The worker's play-state machine: it carries out the commands in order, drives the session while opening or
// playing, reports every change of state and every picture through the link, and tells the stall watch how it is
// getting on. A file that cannot be played, or a failure anywhere, ends in the stopped state. Once the inbox says
// quit it touches neither the clock nor the link, so that an owner who gave up waiting for it may go.
class PlayStateMachine {
public:
    PlayStateMachine(const WorkerPorts& ports, SessionOpener openSession);
    ~PlayStateMachine();

    // Returns once the inbox asks the worker to quit.
    void run() noexcept;

private:
    void open();
    void carryOut(Command command);
    void step();
    void fail() noexcept;
    void setState(PlayState state) noexcept;
    void show(std::shared_ptr<const rt::Image> image) noexcept;

    WorkerPorts ports_;
    SessionOpener openSession_;
    PlayState state_ = PlayState::undefined;
    std::unique_ptr<PlaySession> session_;
    PlaySession::FrameSink sink_;
};

}  // namespace rt::playback

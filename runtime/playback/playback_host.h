#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "runtime/clock.h"
#include "runtime/playback.h"
#include "runtime/playback/command_inbox.h"
#include "runtime/playback/listener_link.h"
#include "runtime/playback/stall_watch.h"

namespace rt::playback {

// What a worker body works with. All of it belongs to the host's shared state, which a worker left behind keeps
// alive, so a read that returns after the owner has gone finds it still there.
struct WorkerPorts {
    rt::Clock& clock;
    ListenerLink& link;
    StallWatch& watch;
    CommandInbox& inbox;
};

// The threads of one playback, whatever decodes it: a worker that runs the given body and a watchdog beside it that
// ends a playback that stops moving (see StallWatch): it reports the stopped state in the worker's place, cuts the
// worker off from the listener and asks it to quit. Commands return at once. The destructor waits a short while for
// the worker; one stuck in a read that the system does not give up is left behind, owning what it uses, and no
// notification reaches the listener once the destructor has returned.
class PlaybackHost {
public:
    // Runs on the worker thread and returns once the inbox says quit. It must not throw.
    using Body = std::function<void(const WorkerPorts&)>;

    PlaybackHost(rt::Clock& clock, PlaybackListener& listener, Body body);
    ~PlaybackHost();
    PlaybackHost(const PlaybackHost&) = delete;
    PlaybackHost& operator=(const PlaybackHost&) = delete;

    void post(Command command);

    // How many workers have been left behind in this process. Such a worker may still use the clock and the sound
    // device once its read returns, so the process then ends without taking the backend down first.
    static int workersLeftBehind();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    std::thread watchdog_;
};

}  // namespace rt::playback

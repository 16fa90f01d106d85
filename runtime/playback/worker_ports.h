#pragma once

#include "runtime/playback/command_inbox.h"
#include "runtime/playback/listener_link.h"
#include "runtime/playback/stall_watch.h"
#include "runtime/ports/clock.h"

namespace rt::playback {

// What the player's worker works with. All of it belongs to the player's shared state, which a worker left behind
// keeps alive, so a read that returns after the owner has gone finds it still there.
struct WorkerPorts {
    rt::Clock& clock;
    ListenerLink& link;
    StallWatch& watch;
    CommandInbox& inbox;
};

}  // namespace rt::playback

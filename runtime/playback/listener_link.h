#pragma once

#include <memory>
#include <mutex>

#include "runtime/ports/media_playback.h"

namespace rt::playback {

// The worker's and the watchdog's one way to the listener. The owner may cut it while the worker is stuck in a read
// that nothing can interrupt; once cut() has returned, no report is under way and none will start, so the listener
// may go away while the worker lives on. Each state is reported once, whoever reports it first.
class ListenerLink {
public:
    explicit ListenerLink(PlaybackListener& listener) : listener_(&listener) {}

    void stateChanged(PlayState state) noexcept;
    void frameReady(std::shared_ptr<const rt::Image> frame) noexcept;
    // Reports the stopped state, unless it is the last one reported, and cuts the link.
    void stopAndCut() noexcept;
    void cut() noexcept;

private:
    std::mutex mutex_;
    PlaybackListener* listener_;
    PlayState last_ = PlayState::undefined;
};

}  // namespace rt::playback

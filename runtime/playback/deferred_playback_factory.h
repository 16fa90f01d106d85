#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "runtime/playback.h"

namespace rt::playback {

// A playback factory whose decoder arrives after the player has asked for a playback, as a module loaded in the
// background while the windows are set up. Until it arrives, each playback asked for stands in for the real one:
// it notes what the player wants (play, pause or stop) and starts the real playback in that state once the decoder
// is there. When no decoder comes, the stand-ins report what a player that cannot open the file reports: opening,
// then stopped, as do those whose real playback cannot be started. Thread-safe: the decoder may be provided from any
// thread, the playbacks are used on the player's. The listener may be called on either, with this object's lock held:
// it must not call back into the playback there (the player control posts what it hears to its own thread).
class DeferredPlaybackFactory {
public:
    DeferredPlaybackFactory();
    // Playbacks still waiting for a decoder hear that none will come.
    ~DeferredPlaybackFactory();
    DeferredPlaybackFactory(const DeferredPlaybackFactory&) = delete;
    DeferredPlaybackFactory& operator=(const DeferredPlaybackFactory&) = delete;

    // The factory to give the player. It may outlive this object; what it makes after that reports stopped at once.
    PlaybackFactory factory();

    // The real decoder has arrived, or an empty factory when none will come. Only the first call counts.
    void provide(PlaybackFactory real);

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace rt::playback

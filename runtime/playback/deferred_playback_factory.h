#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/playback.h"

namespace rt::playback {

// A playback factory whose decoder arrives after the player has asked for a playback, as a module loaded in the
// background while the windows are set up. Until it arrives, each playback asked for stands in for the real one:
// it notes what the player wants (play, pause or stop) and starts the real playback in that state once the decoder
// is there. When no decoder comes, the stand-ins report what a player that cannot open the file reports: opening,
// then stopped, as do those whose real playback cannot be started, and those asked for a file that is not there,
// at once, without waiting for the decoder.
//
// The first picture's time limit counts from the moment the player asks to play, not from the decoder's arrival: a
// decoder slow to load, or one that never comes, leaves the reader before a black window no longer than a file
// slow to open would. A stand-in that has heard neither a picture nor playing begin by then reports stopped and
// lets its real playback go. Pausing holds the limit; playing again starts it afresh.
//
// Thread-safe: the decoder may be provided from any thread, the playbacks are used on the player's. The listener may
// be called on either, or on the factory's own timing thread, with this object's lock held: it must not call back
// into the playback there (the player control posts what it hears to its own thread).
class DeferredPlaybackFactory {
public:
    // Whether a file is there at all; a missing one is stopped at once.
    using FileCheck = std::function<bool(const std::string& path)>;

    // The timing thread starts here: before the decoder's loading, which may hold the system's loader and with it
    // the start of any new thread.
    explicit DeferredPlaybackFactory(FileCheck isThere = {},
                                     std::chrono::milliseconds firstPictureLimit = defaultFirstPictureLimit());
    // Playbacks still waiting for a decoder hear that none will come.
    ~DeferredPlaybackFactory();
    DeferredPlaybackFactory(const DeferredPlaybackFactory&) = delete;
    DeferredPlaybackFactory& operator=(const DeferredPlaybackFactory&) = delete;

    // The factory to give the player. It may outlive this object; what it makes after that reports stopped at once.
    PlaybackFactory factory();

    // The real decoder has arrived, or an empty factory when none will come. Only the first call counts.
    void provide(PlaybackFactory real);

    static std::chrono::milliseconds defaultFirstPictureLimit();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace rt::playback

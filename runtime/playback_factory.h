#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/backend.h"
#include "runtime/media/playback.h"

namespace rt {

// What the player control needs of a playback: the transport. The real one decodes with FFmpeg;
// tests put in one that reports whatever play states they choose.
class PlaybackControl {
public:
    virtual ~PlaybackControl() = default;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
};

using PlaybackFactory = std::function<std::unique_ptr<PlaybackControl>(
    const std::string& path, const media::PlaybackOptions& options, media::PlaybackListener& listener)>;

// Plays files with the decoder of runtime/media, sound through the backend.
PlaybackFactory decodingPlaybackFactory(Backend& backend);

}  // namespace rt

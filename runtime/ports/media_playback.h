#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/geometry.h"
#include "runtime/pictures/image.h"

namespace rt {

// The player's play states, with the usual numbers of the media player control the program was designed for.
enum class PlayState : int {
    undefined = 0,
    stopped = 1,
    paused = 2,
    playing = 3,
    mediaEnded = 8,
    transitioning = 9,
    ready = 10
};

struct PlaybackOptions {
    PixelSize videoArea;  // the largest picture to deliver: a larger video is scaled down keeping its shape
    // Device pixels for each of the video's own pixels, the window's scale: the picture is delivered at its own size
    // times this while that fits the area, and never larger.
    double videoScale = 1.0;
    int volume = 50;  // 0..100, applied to the samples as a linear gain volume/100
    bool mute = false;
    double rate = 1.0;  // only 1.0 is played; other values are kept but have no effect
    int playCount = 1;  // plays the file this many times; values below 1 count as 1
};

// What a playback reports to the player control.
class PlaybackListener {
public:
    virtual ~PlaybackListener() = default;
    // Both are called on the decoding thread and must return quickly; the listener posts them to the main thread.
    virtual void stateChanged(PlayState state) = 0;                   // every change, in order, once each
    virtual void frameReady(std::shared_ptr<const Image> frame) = 0;  // the picture to show now, at its display size
};

// What the player control needs of a playback: the transport. Each platform decodes with its own
// libraries; tests put in one that reports whatever play states they choose.
class PlaybackControl {
public:
    virtual ~PlaybackControl() = default;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
};

// Starts playing the file at `path`, a native path, as soon as it is called.
using PlaybackFactory = std::function<std::unique_ptr<PlaybackControl>(
    const std::string& path, const PlaybackOptions& options, PlaybackListener& listener)>;

}  // namespace rt

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/backend.h"
#include "runtime/clock.h"
#include "runtime/geometry.h"
#include "runtime/image.h"
#include "runtime/playback.h"
#include "runtime/playback/playback_host.h"

namespace rt::media {

// Called once for each opening of a file that has a sound stream, on a thread of its own so that the first picture
// need not wait for the device; it must therefore be safe to call from any thread. The output it returns is used
// and closed on the worker thread only. It may return null: the file then plays silently at true speed.
using AudioOpener = std::function<std::unique_ptr<rt::AudioOutput>(int sampleRate, int channels)>;

// Plays one media file. Opening the file, decoding and timing all happen on one worker thread (the sound device
// alone is opened beside it), so the caller's thread never waits on the file. The commands return at once; the
// worker carries them out in the order given and reports each change of state. A watchdog beside the worker ends a
// playback that stops moving (see StallWatch): it reports the stopped state and ignores every later command. The
// listener must outlive the Playback, and no notification reaches it once the Playback is gone. A worker left behind
// in a read (see the destructor) may still use the clock and the sound device once that read returns, so a process
// with one left behind must end without taking the backend down first (see workersLeftBehind).
class Playback {
public:
    // Starts at once: opens the file on a worker thread and plays it.
    Playback(std::string path, PlaybackOptions options, AudioOpener openAudio, rt::Clock& clock,
             PlaybackListener& listener);
    // Stops the worker and waits a short while for it to finish (see PlaybackHost). A worker stuck in a read that the
    // kernel does not give up is left behind: it owns what it uses and ends once the read returns. No notification
    // reaches the listener once the destructor has returned.
    ~Playback() = default;

    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // Resumes from a pause; after a stop or the end of the media it plays the file again from the beginning.
    void play();
    // Pauses playing; the sound pauses too and the last picture stays. Ignored unless playing or opening.
    void pause();
    // Stops at once and releases the file and the sound output. Ignored when already stopped.
    void stop();

private:
    // The worker and the watchdog, as every platform's player has them; the worker here runs a PlaybackWorker.
    playback::PlaybackHost host_;
};

// Whether a playback had to leave its worker behind, stuck in a read the kernel does not give up. Such a worker
// still holds the clock and the sound device it was given: the program then ends without destroying them.
bool workersLeftBehind();

// Keeps the decoding libraries from writing their complaints about damaged files to the terminal:
// a damaged video simply leads to the menu, and the program keeps no log.
void silenceDecoderMessages();

}  // namespace rt::media

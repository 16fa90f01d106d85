#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>

#include "runtime/ports/window_system.h"

namespace rt::playback {

// Opens the sound output for a file's sound: called once for each opening of a file that has sound, on a thread of
// its own, so it must be safe to call from any thread. The output it returns is used and closed on the worker
// thread only. It may return null: the file then plays silently at true speed.
using SoundOpener = std::function<std::unique_ptr<rt::AudioOutput>(int sampleRate, int channels)>;

// Opens the sound output on a thread of its own. Opening a device can take a tenth of a second or more (the sound
// servers are probed one after another), and the first picture need not wait for that. The opener is called exactly
// once; the output it returns is handed over to, used by and closed on the thread that owns this object.
class SoundOpening {
public:
    SoundOpening(SoundOpener opener, int sampleRate, int channels);
    // Waits for the opener to return, because it may still be using the caller's backend, then closes the output
    // if nobody took it.
    ~SoundOpening();
    SoundOpening(const SoundOpening&) = delete;
    SoundOpening& operator=(const SoundOpening&) = delete;

    // Waits at most `limit` for the opener; true once it has returned.
    bool wait(std::chrono::milliseconds limit);
    // The output once wait() has said so; null when none could be opened, or none that is usable.
    std::unique_ptr<rt::AudioOutput> take();

private:
    std::future<std::unique_ptr<rt::AudioOutput>> result_;
};

}  // namespace rt::playback

#pragma once

#include <chrono>
#include <future>
#include <memory>

#include "runtime/backend.h"
#include "runtime/media/playback.h"

namespace rt::media {

// Opens the sound output on a thread of its own. Opening a device can take a tenth of a second or more (the sound
// servers are probed one after another), and the first picture need not wait for that. The opener is called exactly
// once; the output it returns is handed over to, used by and closed on the thread that owns this object.
class AudioOpening {
public:
    AudioOpening(AudioOpener opener, int sampleRate, int channels);
    // Waits for the opener to return, because it may still be using the caller's backend, then closes the output
    // if nobody took it.
    ~AudioOpening();
    AudioOpening(const AudioOpening&) = delete;
    AudioOpening& operator=(const AudioOpening&) = delete;

    // Waits at most `limit` for the opener; true once it has returned.
    bool wait(std::chrono::milliseconds limit);
    // The output once wait() has said so; null when none could be opened, or none that is usable.
    std::unique_ptr<rt::AudioOutput> take();

private:
    std::future<std::unique_ptr<rt::AudioOutput>> result_;
};

}  // namespace rt::media

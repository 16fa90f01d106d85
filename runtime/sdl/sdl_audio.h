#pragma once

#include <SDL.h>

#include <atomic>
#include <memory>

#include "runtime/ports/window_system.h"

namespace rt::sdl {

// Sound through an SDL audio device fed with SDL_QueueAudio: no callback thread of ours, and the
// size of the queue tells how much has reached the speaker.
class SdlAudio final : public AudioOutput {
public:
    // Null when no device can be opened.
    static std::unique_ptr<SdlAudio> open(int sampleRate, int channels);
    ~SdlAudio() override;

    int sampleRate() const override { return rate_; }
    int channels() const override { return channels_; }
    void queue(std::span<const std::int16_t> interleaved) override;
    std::int64_t framesQueued() const override;
    std::int64_t framesPlayed() const override;
    void setPaused(bool paused) override;
    void clear() override;

private:
    SdlAudio(SDL_AudioDeviceID device, int rate, int channels) : device_(device), rate_(rate), channels_(channels) {}

    SDL_AudioDeviceID device_;
    int rate_, channels_;
    std::atomic<std::int64_t> framesHandedOver_{0};
};

}  // namespace rt::sdl

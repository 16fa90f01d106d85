#include "runtime/sdl/sdl_audio.h"

namespace rt::sdl {

// Each output holds the audio subsystem for as long as it lives and lets go of it after. While the
// subsystem is up SDL keeps a device-watching thread that wakes ten times a second; the menu, which
// plays no sound, must not pay for it while it waits.
std::unique_ptr<SdlAudio> SdlAudio::open(int sampleRate, int channels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.samples = 1024;
    SDL_AudioSpec obtained{};
    // The device takes our rate and channel count as they are; SDL converts if the hardware differs.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<SdlAudio>(new SdlAudio(device, sampleRate, channels));
}

SdlAudio::~SdlAudio() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::queue(std::span<const std::int16_t> interleaved) {
    if (SDL_QueueAudio(device_, interleaved.data(), static_cast<Uint32>(interleaved.size_bytes())) == 0) {
        framesHandedOver_ += static_cast<std::int64_t>(interleaved.size()) / channels_;
    }
}

std::int64_t SdlAudio::framesQueued() const {
    return static_cast<std::int64_t>(SDL_GetQueuedAudioSize(device_)) / (channels_ * 2);
}

std::int64_t SdlAudio::framesPlayed() const { return framesHandedOver_ - framesQueued(); }

void SdlAudio::setPaused(bool paused) { SDL_PauseAudioDevice(device_, paused ? 1 : 0); }

void SdlAudio::clear() {
    framesHandedOver_ -= framesQueued();
    SDL_ClearQueuedAudio(device_);
}

}  // namespace rt::sdl

#pragma once

#include <memory>

#include "runtime/ports/window_system.h"

namespace rt::win32 {

// The sound output on the system's waveform device (waveOut): 16-bit PCM at the rate and channel count asked for.
// Null when no device opens, as on a machine without a sound card; the player then plays silently.
std::unique_ptr<rt::AudioOutput> openWaveOut(int rate, int channels);

}  // namespace rt::win32

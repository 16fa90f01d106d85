#pragma once

#include <memory>

#include "runtime/backend.h"

namespace rt::win32 {

// Sound through the system's default output; null when there is none.
std::unique_ptr<AudioOutput> openWaveOut(int sampleRate, int channels);

}  // namespace rt::win32

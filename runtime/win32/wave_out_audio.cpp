#include "runtime/win32/wave_out_audio.h"

namespace rt::win32 {

std::unique_ptr<AudioOutput> openWaveOut(int, int) { return nullptr; }

}  // namespace rt::win32

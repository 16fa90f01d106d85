#pragma once

#include "runtime/backend.h"
#include "runtime/mediafoundation/media_foundation.h"
#include "runtime/playback.h"

namespace rt::mediafoundation {

// Plays files through Media Foundation, the sound through the backend's audio output and the timing on its clock.
// A MediaFoundation object must live while playbacks are made and played.
rt::PlaybackFactory playbackFactory(rt::Backend& backend);

// Whether a playback had to leave its worker behind, stuck in a read. Such a worker still holds the clock and the
// sound device it was given: the program then ends (ExitProcess) without destroying the backend.
bool workersLeftBehind();

}  // namespace rt::mediafoundation

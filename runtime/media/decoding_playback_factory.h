#pragma once

#include "runtime/backend.h"
#include "runtime/playback.h"

namespace rt::media {

// Plays files with the FFmpeg decoder of this folder, the sound through the backend.
PlaybackFactory decodingPlaybackFactory(Backend& backend);

}  // namespace rt::media

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/ports/media_playback.h"

namespace rt::playback {

// A playback of a file known at once not to play: it reports what a player that cannot open the file reports,
// opening then stopped, inside the call that makes it, on the caller's thread. The player control thus hears it
// before the window it plays in reaches the screen (see Application::showFirst), and the menu comes without the
// intro's window ever showing. Its transport does nothing: playing again asks for a new playback.
std::unique_ptr<PlaybackControl> unplayablePlayback(PlaybackListener& listener);

// For a platform without a decoder: every file is one that cannot be played.
PlaybackFactory unplayableFactory();

// Whether a file is there at all.
using FileCheck = std::function<bool(const std::string& path)>;

// Plays through `real` what is there; a file that is not there cannot be played, and is known not to at once.
PlaybackFactory playingWhatIsThere(FileCheck isThere, PlaybackFactory real);

}  // namespace rt::playback

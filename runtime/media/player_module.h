#pragma once

#include "runtime/backend.h"
#include "runtime/playback.h"

// The FFmpeg player as a module of its own. Its libraries take longer to load than the rest of the program, so the
// program loads the module beside its windows instead of before them. The module and the program are built from the
// same sources by the same compiler: C++ types pass between them as they are.

namespace rt::media {

struct PlayerModule {
    // Plays files with FFmpeg, the sound through the backend (as decodingPlaybackFactory does).
    PlaybackFactory (*factoryFor)(Backend& backend);
    // Whether a playback of the module had to leave its worker behind (see workersLeftBehind in playback.h).
    bool (*workersLeftBehind)();
};

}  // namespace rt::media

// The module's one exported name; the call also quietens the decoders' own messages. Never returns null.
#define DISCMENU_PLAYER_MODULE_ENTRY "discmenu_player_module"
extern "C" const rt::media::PlayerModule* discmenu_player_module();

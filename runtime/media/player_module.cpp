#include "runtime/media/player_module.h"

#include "runtime/media/decoding_playback_factory.h"
#include "runtime/media/playback.h"

extern "C" __attribute__((visibility("default"))) const rt::media::PlayerModule* discmenu_player_module() {
    static const rt::media::PlayerModule module{&rt::media::decodingPlaybackFactory, &rt::media::workersLeftBehind};
    rt::media::silenceDecoderMessages();
    return &module;
}

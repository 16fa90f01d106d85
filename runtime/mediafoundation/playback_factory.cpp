#include "runtime/mediafoundation/playback_factory.h"

#include "runtime/mediafoundation/reader_playback.h"
#include "runtime/playback/playback_host.h"

namespace rt::mediafoundation {

rt::PlaybackFactory playbackFactory(rt::Backend& backend) {
    return [&backend](const std::string& path, const PlaybackOptions& options,
                      PlaybackListener& listener) -> std::unique_ptr<rt::PlaybackControl> {
        return std::make_unique<ReaderPlayback>(
            path, options, [&backend](int rate, int channels) { return backend.openAudio(rate, channels); },
            backend.clock(), listener);
    };
}

bool workersLeftBehind() { return playback::PlaybackHost::workersLeftBehind() > 0; }

}  // namespace rt::mediafoundation

#include "runtime/playback/unplayable_playback.h"

#include <utility>

namespace rt::playback {

namespace {
class UnplayablePlayback final : public PlaybackControl {
public:
    void play() override {}
    void pause() override {}
    void stop() override {}
};
}  // namespace

std::unique_ptr<PlaybackControl> unplayablePlayback(PlaybackListener& listener) {
    listener.stateChanged(PlayState::transitioning);
    listener.stateChanged(PlayState::stopped);
    return std::make_unique<UnplayablePlayback>();
}

PlaybackFactory unplayableFactory() {
    return [](const std::string&, const PlaybackOptions&, PlaybackListener& listener) {
        return unplayablePlayback(listener);
    };
}

PlaybackFactory playingWhatIsThere(FileCheck isThere, PlaybackFactory real) {
    return [isThere = std::move(isThere), real = std::move(real)](
               const std::string& path, const PlaybackOptions& options, PlaybackListener& listener) {
        return isThere(path) ? real(path, options, listener) : unplayablePlayback(listener);
    };
}

}  // namespace rt::playback

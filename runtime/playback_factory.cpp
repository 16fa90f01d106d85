#include "runtime/playback_factory.h"

namespace rt {

namespace {
class DecodingPlayback final : public PlaybackControl {
public:
    DecodingPlayback(const std::string& path, const media::PlaybackOptions& options, Backend& backend,
                     media::PlaybackListener& listener)
        : playback_(path, options, [&backend](int rate, int channels) { return backend.openAudio(rate, channels); },
                    backend.clock(), listener) {}
    void play() override { playback_.play(); }
    void pause() override { playback_.pause(); }
    void stop() override { playback_.stop(); }

private:
    media::Playback playback_;
};
}  // namespace

PlaybackFactory decodingPlaybackFactory(Backend& backend) {
    return [&backend](const std::string& path, const media::PlaybackOptions& options, media::PlaybackListener& listener) {
        return std::make_unique<DecodingPlayback>(path, options, backend, listener);
    };
}

}  // namespace rt

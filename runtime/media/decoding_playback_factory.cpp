#include "runtime/media/decoding_playback_factory.h"

#include "runtime/media/playback.h"

namespace rt::media {

namespace {
class DecodingPlayback final : public PlaybackControl {
public:
    DecodingPlayback(const std::string& path, const PlaybackOptions& options, Backend& backend,
                     PlaybackListener& listener)
        : playback_(
              path, options, [&backend](int rate, int channels) { return backend.openAudio(rate, channels); },
              backend.clock(), listener) {}
    void play() override { playback_.play(); }
    void pause() override { playback_.pause(); }
    void stop() override { playback_.stop(); }

private:
    Playback playback_;
};
}  // namespace

PlaybackFactory decodingPlaybackFactory(Backend& backend) {
    return [&backend](const std::string& path, const PlaybackOptions& options, PlaybackListener& listener) {
        return std::make_unique<DecodingPlayback>(path, options, backend, listener);
    };
}

}  // namespace rt::media

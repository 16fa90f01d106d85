#include "runtime/media/playback.h"

extern "C" {
#include <libavutil/log.h>
}

#include "runtime/media/playback_worker.h"

namespace rt::media {

// The worker is made on its own thread from what the host keeps: a worker left behind in a blocked read still finds
// its path, options and opener when the read returns.
Playback::Playback(std::string path, PlaybackOptions options, AudioOpener openAudio, rt::Clock& clock,
                   PlaybackListener& listener)
    : host_(clock, listener,
            [path = std::move(path), options, openAudio = std::move(openAudio)](const playback::WorkerPorts& ports) {
                PlaybackWorker worker(path, options, openAudio, ports.clock, ports.link, ports.watch, ports.inbox);
                worker.run();
            }) {}

bool workersLeftBehind() { return playback::PlaybackHost::workersLeftBehind() > 0; }

void Playback::play() { host_.post(playback::Command::play); }
void Playback::pause() { host_.post(playback::Command::pause); }
void Playback::stop() { host_.post(playback::Command::stop); }

void silenceDecoderMessages() { av_log_set_level(AV_LOG_QUIET); }

}  // namespace rt::media

#include "runtime/media/playback.h"

#include <thread>

extern "C" {
#include <libavutil/log.h>
}

#include "runtime/media/command_inbox.h"
#include "runtime/media/playback_worker.h"

namespace rt::media {

struct Playback::Impl {
    Impl(std::string path, PlaybackOptions options, AudioOpener openAudio, rt::Clock& clock,
         PlaybackListener& listener)
        : clock(clock), worker(std::move(path), options, std::move(openAudio), clock, listener, inbox) {}

    // Every command may find the worker asleep on the clock (waiting for a picture's time) or on the inbox (paused
    // or stopped); both are woken.
    void post(Command command) {
        inbox.post(command);
        clock.interrupt();
    }

    rt::Clock& clock;
    CommandInbox inbox;
    PlaybackWorker worker;
    std::thread thread;
};

Playback::Playback(std::string path, PlaybackOptions options, AudioOpener openAudio, rt::Clock& clock,
                   PlaybackListener& listener)
    : impl_(std::make_unique<Impl>(std::move(path), options, std::move(openAudio), clock, listener)) {
    impl_->thread = std::thread([impl = impl_.get()] { impl->worker.run(); });
}

Playback::~Playback() {
    impl_->inbox.quit();
    impl_->clock.interrupt();
    impl_->thread.join();
}

void Playback::play() { impl_->post(Command::play); }
void Playback::pause() { impl_->post(Command::pause); }
void Playback::stop() { impl_->post(Command::stop); }

void silenceDecoderMessages() { av_log_set_level(AV_LOG_QUIET); }

}  // namespace rt::media

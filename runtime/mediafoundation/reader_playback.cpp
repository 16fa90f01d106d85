#include "runtime/mediafoundation/reader_playback.h"

#include "runtime/mediafoundation/media_foundation.h"
#include "runtime/playback/play_state_machine.h"

namespace rt::mediafoundation {

ReaderPlayback::ReaderPlayback(std::string path, PlaybackOptions options, AudioOpener openAudio, rt::Clock& clock,
                               PlaybackListener& listener)
    // The body owns its copies of the path, options and opener: a worker left behind keeps them.
    : host_(clock, listener,
            [path = std::move(path), options, openAudio = std::move(openAudio)](const playback::WorkerPorts& ports) {
                const ComApartment apartment;
                playback::PlayStateMachine machine(ports, [&](const playback::CommandInbox& inbox) {
                    return std::unique_ptr<playback::PlaySession>(
                        ReaderSession::open(path, options, openAudio, ports.clock, inbox));
                });
                machine.run();
            }) {}

}  // namespace rt::mediafoundation

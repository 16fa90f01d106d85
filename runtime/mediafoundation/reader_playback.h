#pragma once

#include <string>

#include "runtime/clock.h"
#include "runtime/mediafoundation/reader_session.h"
#include "runtime/playback.h"
#include "runtime/playback/playback_host.h"

namespace rt::mediafoundation {

// Plays one media file through Media Foundation's source reader on a worker thread of its own, which joins COM's
// multithreaded apartment; the caller's thread never waits on the file. The commands return at once and the worker
// reports each change of state to the listener, which must outlive the playback; a watchdog ends a playback that
// stops moving. The destructor never hangs: a worker stuck in a read is left behind (see workersLeftBehind).
class ReaderPlayback final : public rt::PlaybackControl {
public:
    ReaderPlayback(std::string path, PlaybackOptions options, AudioOpener openAudio, rt::Clock& clock,
                   PlaybackListener& listener);

    // Resumes from a pause; after a stop or the end of the media it plays the file again from the beginning.
    void play() override { host_.post(playback::Command::play); }
    // Holds the picture and the sound. Ignored unless playing or opening.
    void pause() override { host_.post(playback::Command::pause); }
    // Stops at once and releases the file and the sound output. Ignored when already stopped.
    void stop() override { host_.post(playback::Command::stop); }

private:
    playback::PlaybackHost host_;
};

}  // namespace rt::mediafoundation

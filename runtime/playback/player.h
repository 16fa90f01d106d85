#pragma once

#include <memory>
#include <string>
#include <thread>

#include "runtime/playback/command_inbox.h"
#include "runtime/playback/reader.h"
#include "runtime/playback/ready_threads.h"
#include "runtime/playback/sound_opening.h"
#include "runtime/ports/clock.h"
#include "runtime/ports/media_playback.h"

namespace rt::playback {

// Plays one media file, whatever platform reads it. Opening the file, reading and timing all happen on one worker
// thread (the sound device alone is opened beside it), so the caller's thread never waits on the file; a watchdog
// beside the worker ends a playback that stops moving (see StallWatch): it reports the stopped state in the worker's
// place, cuts the worker off from the listener and asks it to quit. The commands return at once; the worker carries
// them out in order and reports each change of state. The listener must outlive the player. The destructor waits a
// short while for the worker; one stuck in a read that the system does not give up is left behind, owning what it
// uses, and no notification reaches the listener once the destructor has returned.
class Player final : public PlaybackControl {
public:
    // The threads a player starts through its thread start: its watchdog, then its worker.
    static constexpr int threadCount = 2;

    // Starts at once: opens the file on the worker thread and plays it. Throws when no thread can be started.
    Player(std::string path, PlaybackOptions options, ReaderOpener openReader, SoundOpener openSound, rt::Clock& clock,
           PlaybackListener& listener, const ThreadStart& startThreads = {});
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Resumes from a pause; after a stop or the end of the media it plays the file again from the beginning.
    void play() override { post(Command::play); }
    // Holds the picture and the sound. Ignored unless playing or opening.
    void pause() override { post(Command::pause); }
    // Stops at once and releases the file and the sound output. Ignored when already stopped.
    void stop() override { post(Command::stop); }

    // How many workers have been left behind in this process. Such a worker may still use the clock and the sound
    // device once its read returns, so the process then ends without taking the backend down first.
    static int workersLeftBehind();

    struct Shared;

private:
    void post(Command command);

    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    std::thread watchdog_;
};

// Makes a player for each file the media player control asks for: the one factory every platform gives it. Each
// player's threads come from `startThreads` (see ReadyThreads).
PlaybackFactory playerFactory(ReaderOpener openReader, SoundOpener openSound, rt::Clock& clock,
                              ThreadStart startThreads = {});

}  // namespace rt::playback

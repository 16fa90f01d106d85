#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/media/playback.h"
#include "runtime/media/playback_session.h"
#include "runtime/playback/command_inbox.h"
#include "runtime/playback/listener_link.h"
#include "runtime/playback/stall_watch.h"

namespace rt::media {

// The worker thread's body: the play-state machine. It carries out the commands in order, drives the session
// while playing, reports every change of state and every picture through the link, and tells the stall watch how
// it is getting on. Nothing escapes it: a file that cannot be played, or a failure anywhere, ends in the stopped
// state. Once the inbox says quit it touches neither the clock nor the link, so that an owner who gave up waiting
// for it may go.
class PlaybackWorker {
public:
    PlaybackWorker(std::string path, PlaybackOptions options, AudioOpener openAudio, rt::Clock& clock,
                   playback::ListenerLink& link, playback::StallWatch& watch, playback::CommandInbox& inbox);
    ~PlaybackWorker();

    // Returns once the inbox asks the worker to quit.
    void run() noexcept;

private:
    void open();
    void closeSession() noexcept;
    void closeOpenedLeftovers() noexcept;
    void carryOut(playback::Command command);
    void step();
    void fail() noexcept;
    void setState(PlayState state) noexcept;
    void show(std::shared_ptr<const rt::Image> image) noexcept;

    std::string path_;
    PlaybackOptions options_;
    AudioOpener openAudio_;
    rt::Clock& clock_;
    playback::ListenerLink& link_;
    playback::StallWatch& watch_;
    playback::CommandInbox& inbox_;
    PlayState state_ = PlayState::undefined;
    std::unique_ptr<PlaybackSession> session_;
    // Sound outputs still opening for sessions already closed: they are closed here as soon as they open.
    std::vector<std::unique_ptr<AudioOpening>> leftovers_;
    PlaybackSession::FrameSink sink_;
};

}  // namespace rt::media

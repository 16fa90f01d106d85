#include "runtime/media/playback.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

extern "C" {
#include <libavutil/log.h>
}

#include "runtime/media/playback_worker.h"
#include "runtime/playback/command_inbox.h"
#include "runtime/playback/listener_link.h"
#include "runtime/playback/stall_watch.h"

namespace rt::media {
namespace {

// How often the watchdog asks whether the playback still moves; well below the stall limits.
constexpr std::chrono::milliseconds watchdogPoll{100};
// How long the owner waits for the worker to finish. A worker that takes longer is stuck in a read the kernel will
// not give up (a stalled pipe, a dead network share) and is left to finish on its own.
constexpr std::chrono::milliseconds workerJoinLimit{500};

}  // namespace

// Everything the worker uses, owned jointly by the Playback and the worker thread, so that a worker left behind in
// a blocked read never reaches into freed memory when the read returns at last.
struct Playback::Shared {
    Shared(std::string path, PlaybackOptions options, AudioOpener openAudio, rt::Clock& clock,
           PlaybackListener& listener)
        : clock(clock),
          link(listener),
          worker(std::move(path), options, std::move(openAudio), clock, link, stall, inbox) {}

    // Every command may find the worker asleep on the clock (waiting for a picture's time) or on the inbox (paused
    // or stopped); both are woken.
    void post(playback::Command command) {
        inbox.post(command);
        clock.interrupt();
    }

    void runWorker() noexcept {
        worker.run();
        {
            std::lock_guard lock(mutex);
            workerDone = true;
        }
        changed.notify_all();
    }

    void wakeWatchdog() {
        // Taking the lock orders the change before the watchdog's next look at it.
        { std::lock_guard lock(mutex); }
        changed.notify_all();
    }

    // The watchdog's body: when the playback stops moving it reports the stopped state in the worker's place, cuts
    // the worker off from the listener and asks it to quit.
    void watchForStalls() noexcept {
        std::unique_lock lock(mutex);
        const auto over = [this] { return closing || workerDone; };
        while (!over()) {
            // Paused, stopped or ended, the playback cannot stall: the watchdog sleeps until the state
            // changes, so the menu, with its player stopped behind it, costs no wake-ups.
            if (stall.watching()) {
                changed.wait_for(lock, watchdogPoll, over);
            } else {
                changed.wait(lock, [&] { return over() || stall.watching(); });
            }
            if (over()) return;
            if (!stall.watching()) continue;
            lock.unlock();
            const bool stalled = stall.stalled(clock.now());
            if (stalled) {
                link.stopAndCut();
                inbox.quit();
                clock.interrupt();
                return;
            }
            lock.lock();
        }
    }

    // Declared before the members that use them: the watch wakes the watchdog through them.
    std::mutex mutex;
    std::condition_variable changed;

    rt::Clock& clock;
    playback::CommandInbox inbox;
    playback::ListenerLink link;
    playback::StallWatch stall{[this] { wakeWatchdog(); }};
    PlaybackWorker worker;

    bool workerDone = false;
    bool closing = false;
};

Playback::Playback(std::string path, PlaybackOptions options, AudioOpener openAudio, rt::Clock& clock,
                   PlaybackListener& listener)
    : shared_(std::make_shared<Shared>(std::move(path), options, std::move(openAudio), clock, listener)) {
    worker_ = std::thread([shared = shared_] { shared->runWorker(); });
    watchdog_ = std::thread([shared = shared_] { shared->watchForStalls(); });
}

Playback::~Playback() {
    Shared& shared = *shared_;
    shared.inbox.quit();
    shared.clock.interrupt();
    {
        std::lock_guard lock(shared.mutex);
        shared.closing = true;
    }
    shared.changed.notify_all();
    watchdog_.join();
    shared.link.cut();

    std::unique_lock lock(shared.mutex);
    if (shared.changed.wait_for(lock, workerJoinLimit, [&] { return shared.workerDone; })) {
        lock.unlock();
        worker_.join();
    } else {
        lock.unlock();
        worker_.detach();
        ++leftBehind();
    }
}

std::atomic<int>& Playback::leftBehind() {
    static std::atomic<int> count{0};
    return count;
}

bool workersLeftBehind() { return Playback::leftBehind() > 0; }

void Playback::play() { shared_->post(playback::Command::play); }
void Playback::pause() { shared_->post(playback::Command::pause); }
void Playback::stop() { shared_->post(playback::Command::stop); }

void silenceDecoderMessages() { av_log_set_level(AV_LOG_QUIET); }

}  // namespace rt::media

#include "runtime/playback/player.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "runtime/playback/play_state_machine.h"
#include "runtime/playback/worker_ports.h"

namespace rt::playback {
namespace {

// How often the watchdog asks whether the playback still moves; well below the stall limits.
constexpr std::chrono::milliseconds watchdogPoll{100};
// How long the owner waits for the worker to finish. A worker that takes longer is stuck in a read the system will
// not give up (a stalled pipe, a dead network share) and is left to finish on its own.
constexpr std::chrono::milliseconds workerJoinLimit{500};

std::atomic<int>& leftBehindCount() {
    static std::atomic<int> count{0};
    return count;
}

}  // namespace

struct Player::Shared {
    Shared(std::string path, PlaybackOptions options, ReaderOpener openReader, SoundOpener openSound, rt::Clock& clock,
           PlaybackListener& listener)
        : path(std::move(path)),
          options(options),
          openReader(std::move(openReader)),
          openSound(std::move(openSound)),
          clock(clock),
          link(listener) {}

    // Every command may find the worker asleep on the clock (waiting for a picture's time) or on the inbox (paused
    // or stopped); both are woken.
    void post(Command command) {
        inbox.post(command);
        clock.interrupt();
    }

    void runWorker() noexcept {
        const WorkerPorts ports{clock, link, stall, inbox};
        PlayStateMachine machine(ports, [this](const CommandInbox& commands) {
            return Scheduler::open(path, options, openReader, openSound, this->clock, commands);
        });
        machine.run();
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

    void watchForStalls() noexcept {
        std::unique_lock lock(mutex);
        const auto over = [this] { return closing || workerDone; };
        while (!over()) {
            // Paused, stopped or ended, the playback cannot stall: the watchdog sleeps until the state changes.
            if (stall.watching()) {
                changed.wait_for(lock, watchdogPoll, over);
            } else {
                changed.wait(lock, [&] { return over() || stall.watching(); });
            }
            if (over()) return;
            if (!stall.watching()) continue;
            lock.unlock();
            if (stall.stalled(clock.now())) {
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

    // The worker's own copies: a worker left behind still finds them when its read returns.
    const std::string path;
    const PlaybackOptions options;
    const ReaderOpener openReader;
    const SoundOpener openSound;

    rt::Clock& clock;
    CommandInbox inbox;
    ListenerLink link;
    StallWatch stall{[this] { wakeWatchdog(); }};

    bool workerDone = false;
    bool closing = false;
};

Player::Player(std::string path, PlaybackOptions options, ReaderOpener openReader, SoundOpener openSound,
               rt::Clock& clock, PlaybackListener& listener, const ThreadStart& startThreads)
    : shared_(std::make_shared<Shared>(std::move(path), options, std::move(openReader), std::move(openSound), clock,
                                       listener)) {
    // The watchdog first: it says nothing until the worker has reported, so when the worker's thread cannot start
    // the watchdog is taken down again and the listener has heard nothing. The caller then treats the file as one
    // that cannot be played.
    watchdog_ = startThread(startThreads, [shared = shared_] { shared->watchForStalls(); });
    try {
        worker_ = startThread(startThreads, [shared = shared_] { shared->runWorker(); });
    } catch (...) {
        {
            std::lock_guard lock(shared_->mutex);
            shared_->closing = true;
        }
        shared_->changed.notify_all();
        watchdog_.join();
        throw;
    }
}

Player::~Player() {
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
        ++leftBehindCount();
    }
}

void Player::post(Command command) { shared_->post(command); }

int Player::workersLeftBehind() { return leftBehindCount().load(); }

PlaybackFactory playerFactory(ReaderOpener openReader, SoundOpener openSound, rt::Clock& clock,
                              ThreadStart startThreads) {
    return [openReader = std::move(openReader), openSound = std::move(openSound), &clock,
            startThreads = std::move(startThreads)](const std::string& path, const PlaybackOptions& options,
                                                    PlaybackListener& listener) -> std::unique_ptr<PlaybackControl> {
        return std::make_unique<Player>(path, options, openReader, openSound, clock, listener, startThreads);
    };
}

}  // namespace rt::playback

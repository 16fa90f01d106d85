#include "runtime/playback/deferred_playback_factory.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "runtime/playback/stall_watch.h"

namespace rt::playback {

namespace {
enum class Wish { play, pause, stop };

using Deadline = std::chrono::steady_clock::time_point;

class StandIn;
}  // namespace

struct DeferredPlaybackFactory::Shared {
    std::mutex mutex;
    bool arrived = false;
    PlaybackFactory real;  // empty once arrived means no decoder will come
    std::vector<StandIn*> waiting;
    std::vector<StandIn*> living;  // every stand-in, for the timing thread

    FileCheck isThere;
    std::chrono::milliseconds firstPictureLimit{};
    std::condition_variable deadlinesChanged;
    bool closing = false;
    bool timing = false;  // whether the timing thread runs
    // Real playbacks the timing thread has cut off and is letting go of outside the lock. Until each is gone it may
    // still report to its stand-in, which must outlive it.
    int lettingGo = 0;
    std::condition_variable letGo;
    std::thread timer;

    void watchFirstPictures() noexcept;
};

namespace {

// One playback the player asked for. Before the decoder arrives it holds what the player wants; afterwards it passes
// every command to the real playback, and passes on what the real one reports until the first picture's limit, if
// it runs out, cuts it off.
class StandIn final : public PlaybackControl, private PlaybackListener {
public:
    StandIn(std::shared_ptr<DeferredPlaybackFactory::Shared> shared, std::string path, PlaybackOptions options,
            PlaybackListener& listener)
        : shared_(std::move(shared)), path_(std::move(path)), options_(options), listener_(listener) {}

    ~StandIn() override {
        std::unique_ptr<PlaybackControl> real;
        {
            std::unique_lock lock(shared_->mutex);
            std::erase(shared_->waiting, this);
            std::erase(shared_->living, this);
            real = std::move(real_);
            // A real playback the timing thread took from this stand-in may be reporting to it still.
            shared_->letGo.wait(lock, [this] { return shared_->lettingGo == 0; });
        }
        // Outside the lock: a real playback's destructor waits for its worker.
        real.reset();
    }

    void play() override { command(Wish::play); }
    void pause() override { command(Wish::pause); }
    void stop() override { command(Wish::stop); }

    // Called with the shared mutex held, once, when the decoder arrives (or is known never to).
    void arrive(const PlaybackFactory& real) {
        if (wish_ == Wish::stop) return;
        if (real) {
            try {
                real_ = real(path_, options_, *this);
                if (wish_ == Wish::pause) real_->pause();
                return;
            } catch (const std::exception&) {
                // No thread to play on, say: the same as a player that cannot open the file.
                real_.reset();
            }
        }
        cannotPlay();
    }

    // Called with the shared mutex held on a file that is not there: no decoder could play it.
    void missing() {
        cannotPlay();
        wish_ = Wish::stop;
    }

    // Called with the shared mutex held, when the stand-in begins to wait for a first picture.
    void startWaiting() {
        std::lock_guard lock(reportMutex_);
        cutOff_ = false;
        heardFromReal_ = false;
        expecting_ = true;
        due_ = std::chrono::steady_clock::now() + shared_->firstPictureLimit;
    }

    std::optional<Deadline> due() {
        std::lock_guard lock(reportMutex_);
        return due_;
    }

    // Called with the shared mutex held once the limit has passed: the player hears stopped, the real playback is
    // handed to the caller to let go outside the lock.
    std::unique_ptr<PlaybackControl> giveUp() {
        {
            std::lock_guard lock(reportMutex_);
            if (!heardFromReal_) listener_.stateChanged(PlayState::transitioning);
            listener_.stateChanged(PlayState::stopped);
            cutOff_ = true;
            expecting_ = false;
            due_.reset();
        }
        wish_ = Wish::stop;
        return std::move(real_);
    }

private:
    // Both come on the real playback's threads, never with the shared mutex held.
    void stateChanged(PlayState state) override {
        passOn(state != PlayState::transitioning, [&] {
            heardFromReal_ = true;
            listener_.stateChanged(state);
        });
    }
    void frameReady(std::shared_ptr<const Image> frame) override {
        passOn(true, [&] { listener_.frameReady(std::move(frame)); });
    }
    // Hands a report of the real playback on, unless the limit cut it off; one that shows the playback under way
    // ends the wait for a first picture.
    template <typename Report>
    void passOn(bool underWay, Report report) {
        bool limitEnded = false;
        {
            std::lock_guard lock(reportMutex_);
            if (cutOff_) return;
            if (underWay) {
                expecting_ = false;
                limitEnded = dropDeadline();
            }
            report();
        }
        if (limitEnded) limitNoLongerDue();
    }
    // Whether a limit was running.
    bool dropDeadline() { return std::exchange(due_, std::nullopt).has_value(); }
    // The timing thread would otherwise wake when the limit would have run out, long after the intro has moved on (a
    // short intro's menu is idle by then). Taken after the report's own lock, as the timing thread takes them in the
    // other order; taking the shared lock orders the change before the thread's next look at the deadlines.
    void limitNoLongerDue() {
        { std::lock_guard lock(shared_->mutex); }
        shared_->deadlinesChanged.notify_all();
    }

    void cannotPlay() {
        std::lock_guard lock(reportMutex_);
        expecting_ = false;
        due_.reset();
        listener_.stateChanged(PlayState::transitioning);
        listener_.stateChanged(PlayState::stopped);
    }

    void command(Wish wish) {
        std::lock_guard lock(shared_->mutex);
        trackLimit(wish);
        if (!shared_->arrived) {
            // A pause before anything plays is only remembered while a playback is wanted at all.
            if (wish != Wish::pause || wish_ != Wish::stop) wish_ = wish;
            return;
        }
        if (!real_) {
            // Stopped before the decoder came, or no decoder: play starts afresh as a new playback would.
            if (wish != Wish::play) return;
            wish_ = Wish::play;
            arrive(shared_->real);
            return;
        }
        switch (wish) {
            case Wish::play:
                real_->play();
                break;
            case Wish::pause:
                real_->pause();
                break;
            case Wish::stop:
                real_->stop();
                break;
        }
    }

    // Pausing holds the first picture's limit, stopping ends it, and playing starts it again where it was held or
    // where a new playback begins. Called with the shared mutex held; the timing thread hears of every deadline set
    // or dropped, so that it neither misses one nor wakes for one that is gone.
    void trackLimit(Wish wish) {
        bool restart = false;
        bool dropped = false;
        {
            std::lock_guard lock(reportMutex_);
            switch (wish) {
                case Wish::play:
                    restart = (expecting_ && !due_) || (wish_ == Wish::stop && !real_);
                    break;
                case Wish::pause:
                    dropped = dropDeadline();
                    break;
                case Wish::stop:
                    expecting_ = false;
                    dropped = dropDeadline();
                    break;
            }
        }
        if (restart) startWaiting();
        if (restart || dropped) shared_->deadlinesChanged.notify_all();
    }

    std::shared_ptr<DeferredPlaybackFactory::Shared> shared_;
    std::string path_;
    PlaybackOptions options_;
    PlaybackListener& listener_;
    Wish wish_ = Wish::play;
    std::unique_ptr<PlaybackControl> real_;

    // Guards what the real playback's thread and the timing thread share with the player's.
    std::mutex reportMutex_;
    bool cutOff_ = false;
    bool heardFromReal_ = false;
    bool expecting_ = false;  // no picture yet since playing began
    std::optional<Deadline> due_;
};

}  // namespace

void DeferredPlaybackFactory::Shared::watchFirstPictures() noexcept {
    std::unique_lock lock(mutex);
    while (!closing) {
        const Deadline now = std::chrono::steady_clock::now();
        std::optional<Deadline> next;
        std::vector<std::unique_ptr<PlaybackControl>> givenUp;
        for (StandIn* standIn : living) {
            const std::optional<Deadline> due = standIn->due();
            if (!due) continue;
            if (*due <= now) {
                givenUp.push_back(standIn->giveUp());
            } else if (!next || *due < *next) {
                next = due;
            }
        }
        if (!givenUp.empty()) {
            // Outside the lock: a real playback's destructor waits for its worker.
            ++lettingGo;
            lock.unlock();
            givenUp.clear();
            lock.lock();
            --lettingGo;
            letGo.notify_all();
            continue;
        }
        if (next)
            deadlinesChanged.wait_until(lock, *next);
        else
            deadlinesChanged.wait(lock);
    }
}

std::chrono::milliseconds DeferredPlaybackFactory::defaultFirstPictureLimit() {
    return std::chrono::milliseconds(static_cast<long long>(StallWatch::firstPictureLimit * 1000));
}

DeferredPlaybackFactory::DeferredPlaybackFactory(FileCheck isThere, std::chrono::milliseconds firstPictureLimit)
    : shared_(std::make_shared<Shared>()) {
    shared_->isThere = std::move(isThere);
    shared_->firstPictureLimit = firstPictureLimit;
    try {
        shared_->timer = std::thread([shared = shared_.get()] { shared->watchFirstPictures(); });
        shared_->timing = true;
    } catch (const std::system_error&) {
        // No thread to time the wait with: a playback asked for before the decoder is there is not waited for.
    }
}

DeferredPlaybackFactory::~DeferredPlaybackFactory() {
    provide({});
    {
        std::lock_guard lock(shared_->mutex);
        shared_->closing = true;
    }
    shared_->deadlinesChanged.notify_all();
    if (shared_->timer.joinable()) shared_->timer.join();
}

PlaybackFactory DeferredPlaybackFactory::factory() {
    return [shared = shared_](const std::string& path, const PlaybackOptions& options,
                              PlaybackListener& listener) -> std::unique_ptr<PlaybackControl> {
        auto standIn = std::make_unique<StandIn>(shared, path, options, listener);
        std::lock_guard lock(shared->mutex);
        if (shared->isThere && !shared->isThere(path)) {
            standIn->missing();
            if (!shared->arrived) shared->waiting.push_back(standIn.get());
        } else if (shared->arrived) {
            standIn->startWaiting();
            standIn->arrive(shared->real);
        } else if (!shared->timing || shared->closing) {
            // Without the timing thread the wait for the decoder could not be bounded.
            standIn->missing();
            shared->waiting.push_back(standIn.get());
        } else {
            standIn->startWaiting();
            shared->waiting.push_back(standIn.get());
        }
        shared->living.push_back(standIn.get());
        shared->deadlinesChanged.notify_all();
        return standIn;
    };
}

void DeferredPlaybackFactory::provide(PlaybackFactory real) {
    std::lock_guard lock(shared_->mutex);
    if (shared_->arrived) return;
    shared_->arrived = true;
    shared_->real = std::move(real);
    for (StandIn* standIn : std::exchange(shared_->waiting, {})) standIn->arrive(shared_->real);
}

}  // namespace rt::playback

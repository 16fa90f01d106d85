#include "runtime/playback/deferred_playback_factory.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

namespace rt::playback {

namespace {
enum class Wish { play, pause, stop };

class StandIn;
}  // namespace

struct DeferredPlaybackFactory::Shared {
    std::mutex mutex;
    bool arrived = false;
    PlaybackFactory real;  // empty once arrived means no decoder will come
    std::vector<StandIn*> waiting;
};

namespace {

// One playback the player asked for. Before the decoder arrives it holds what the player wants; afterwards it passes
// every command to the real playback.
class StandIn final : public PlaybackControl {
public:
    StandIn(std::shared_ptr<DeferredPlaybackFactory::Shared> shared, std::string path, PlaybackOptions options,
            PlaybackListener& listener)
        : shared_(std::move(shared)), path_(std::move(path)), options_(options), listener_(listener) {}

    ~StandIn() override {
        std::unique_ptr<PlaybackControl> real;
        {
            std::lock_guard lock(shared_->mutex);
            std::erase(shared_->waiting, this);
            real = std::move(real_);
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
                real_ = real(path_, options_, listener_);
                if (wish_ == Wish::pause) real_->pause();
                return;
            } catch (const std::exception&) {
                // No thread to play on, say: the same as a player that cannot open the file.
                real_.reset();
            }
        }
        listener_.stateChanged(PlayState::transitioning);
        listener_.stateChanged(PlayState::stopped);
    }

private:
    void command(Wish wish) {
        std::lock_guard lock(shared_->mutex);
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

    std::shared_ptr<DeferredPlaybackFactory::Shared> shared_;
    std::string path_;
    PlaybackOptions options_;
    PlaybackListener& listener_;
    Wish wish_ = Wish::play;
    std::unique_ptr<PlaybackControl> real_;
};

}  // namespace

DeferredPlaybackFactory::DeferredPlaybackFactory() : shared_(std::make_shared<Shared>()) {}

DeferredPlaybackFactory::~DeferredPlaybackFactory() { provide({}); }

PlaybackFactory DeferredPlaybackFactory::factory() {
    return [shared = shared_](const std::string& path, const PlaybackOptions& options,
                              PlaybackListener& listener) -> std::unique_ptr<PlaybackControl> {
        auto standIn = std::make_unique<StandIn>(shared, path, options, listener);
        std::lock_guard lock(shared->mutex);
        if (shared->arrived)
            standIn->arrive(shared->real);
        else
            shared->waiting.push_back(standIn.get());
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

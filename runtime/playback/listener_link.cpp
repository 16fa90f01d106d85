#include "runtime/playback/listener_link.h"

namespace rt::playback {

void ListenerLink::stateChanged(PlayState state) noexcept {
    std::lock_guard lock(mutex_);
    if (!listener_ || state == last_) return;
    last_ = state;
    try {
        listener_->stateChanged(state);
    } catch (...) {
    }
}

void ListenerLink::frameReady(std::shared_ptr<const rt::Image> frame) noexcept {
    std::lock_guard lock(mutex_);
    if (!listener_) return;
    try {
        listener_->frameReady(std::move(frame));
    } catch (...) {
    }
}

void ListenerLink::stopAndCut() noexcept {
    stateChanged(PlayState::stopped);
    cut();
}

void ListenerLink::cut() noexcept {
    std::lock_guard lock(mutex_);
    listener_ = nullptr;
}

}  // namespace rt::playback

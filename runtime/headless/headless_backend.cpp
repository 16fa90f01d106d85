#include "runtime/headless/headless_backend.h"

#include <chrono>
#include <utility>

#include "runtime/pictures/canvas.h"
#include "runtime/runtime_error.h"

namespace rt::headless {

double VirtualClock::now() {
    std::lock_guard lock(mutex_);
    return now_;
}

bool VirtualClock::sleepUntil(double deadline) {
    std::lock_guard lock(mutex_);
    if (std::exchange(interrupted_, false)) return false;
    now_ = std::max(now_, deadline);
    return true;
}

void VirtualClock::interrupt() {
    std::lock_guard lock(mutex_);
    interrupted_ = true;
}

void RecordingAudio::queue(std::span<const std::int16_t> interleaved) {
    std::lock_guard lock(mutex_);
    samples_.insert(samples_.end(), interleaved.begin(), interleaved.end());
}

std::int64_t RecordingAudio::framesPlayed() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::int64_t>(samples_.size()) / channels_;
}

std::vector<std::int16_t> RecordingAudio::samples() const {
    std::lock_guard lock(mutex_);
    return samples_;
}

void HeadlessBackend::push(WindowEvent event) {
    std::lock_guard lock(eventMutex_);
    events_.push_back(event);
    eventArrived_.notify_one();
}

void HeadlessBackend::moveMouse(WindowHandle window, PixelPoint at) {
    push({.kind = WindowEvent::Kind::mouseMove, .window = window, .position = at});
}

void HeadlessBackend::click(WindowHandle window, PixelPoint at, MouseButton button) {
    push({.kind = WindowEvent::Kind::mouseDown, .window = window, .position = at, .button = button});
    push({.kind = WindowEvent::Kind::mouseUp, .window = window, .position = at, .button = button});
}

void HeadlessBackend::pressKey(WindowHandle window, Key key, int keyCode) {
    push({.kind = WindowEvent::Kind::keyDown, .window = window, .key = key, .keyCode = keyCode});
}

void HeadlessBackend::liftKey(WindowHandle window, Key key, int keyCode) {
    push({.kind = WindowEvent::Kind::keyUp, .window = window, .key = key, .keyCode = keyCode});
}

void HeadlessBackend::typeKey(WindowHandle window, Key key) {
    pressKey(window, key);
    liftKey(window, key);
}

std::vector<WindowHandle> HeadlessBackend::windowHandles() const {
    std::vector<WindowHandle> handles;
    for (const auto& [handle, window] : windows_) handles.push_back(handle);
    return handles;
}

std::optional<WindowHandle> HeadlessBackend::windowTitled(const std::string& title) const {
    for (const auto& [handle, window] : windows_) {
        if (window.title == title) return handle;
    }
    return std::nullopt;
}

WindowHandle HeadlessBackend::createWindow(PixelSize size, const std::string& title) {
    const WindowHandle handle = nextHandle_++;
    windows_[handle] =
        Window{.size = size, .title = title, .screen = Image(size.width, size.height), .scale = desktopScale};
    log.push_back("create " + title);
    return handle;
}

void HeadlessBackend::destroyWindow(WindowHandle window) {
    windows_.at(window).destroyed = true;
    windows_.at(window).visible = false;
}

void HeadlessBackend::setIcon(WindowHandle window, const Image&) { windows_.at(window).hasIcon = true; }

void HeadlessBackend::setTitle(WindowHandle window, const std::string& title) { windows_.at(window).title = title; }

void HeadlessBackend::moveWindow(WindowHandle window, PixelPoint topLeft) {
    windows_.at(window).position = topLeft;
    log.push_back("move " + windows_.at(window).title);
}

void HeadlessBackend::resizeWindow(WindowHandle window, PixelSize size) {
    Window& record = windows_.at(window);
    record.size = size;
    record.screen = Image(size.width, size.height);
    ++record.resizes;
    log.push_back("resize " + record.title);
}

void HeadlessBackend::moveToScale(WindowHandle window, double scale) {
    Window& record = windows_.at(window);
    const double ratio = scale / record.scale;
    record.scale = scale;
    record.size = {static_cast<int>(record.size.width * ratio), static_cast<int>(record.size.height * ratio)};
    push({.kind = WindowEvent::Kind::scaleChanged, .window = window});
}

void HeadlessBackend::setVisible(WindowHandle window, bool visible) {
    windows_.at(window).visible = visible;
    log.push_back((visible ? "show " : "hide ") + windows_.at(window).title);
}

void HeadlessBackend::bringToFront(WindowHandle window) { log.push_back("front " + windows_.at(window).title); }

void HeadlessBackend::present(WindowHandle window, const Image& contents, std::span<const PixelRect> dirty) {
    Window& record = windows_.at(window);
    for (const PixelRect& rect : dirty) {
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            std::copy_n(contents.row(y) + rect.x, rect.width, record.screen.row(y) + rect.x);
        }
    }
    record.lastDirty.assign(dirty.begin(), dirty.end());
    ++record.presents;
}

WindowEvent HeadlessBackend::waitEvent() {
    std::unique_lock lock(eventMutex_);
    eventArrived_.wait_for(lock, std::chrono::milliseconds(50),
                           [this] { return !events_.empty() || pendingWakes_ > 0; });
    if (pendingWakes_ > 0) {
        --pendingWakes_;
        return {.kind = WindowEvent::Kind::wake};
    }
    if (!events_.empty()) {
        WindowEvent event = events_.front();
        events_.pop_front();
        return event;
    }
    return {.kind = WindowEvent::Kind::wake};
}

bool HeadlessBackend::idle() {
    std::lock_guard lock(eventMutex_);
    return events_.empty() && pendingWakes_ == 0;
}

void HeadlessBackend::wake() {
    std::lock_guard lock(eventMutex_);
    ++pendingWakes_;
    eventArrived_.notify_one();
}

Picture HeadlessBackend::decodePicture(std::span<const std::uint8_t> bytes) {
    if (onDecodePicture) return onDecodePicture(bytes);
    throw RuntimeError(error::invalidPicture, RuntimeMessage::invalidPictureNoDecoder);
}

std::unique_ptr<AudioOutput> HeadlessBackend::openAudio(int sampleRate, int channels) {
    if (!audioAvailable) return nullptr;
    // The player owns its output; a forwarding copy stays here so tests can read what was played.
    class Forwarding final : public AudioOutput {
    public:
        explicit Forwarding(RecordingAudio& target) : target_(target) {}
        int sampleRate() const override { return target_.sampleRate(); }
        int channels() const override { return target_.channels(); }
        void queue(std::span<const std::int16_t> s) override { target_.queue(s); }
        std::int64_t framesQueued() const override { return target_.framesQueued(); }
        std::int64_t framesPlayed() const override { return target_.framesPlayed(); }
        void setPaused(bool p) override { target_.setPaused(p); }
        void clear() override { target_.clear(); }

    private:
        RecordingAudio& target_;
    };
    keptAudio_.push_back(std::make_unique<RecordingAudio>(sampleRate, channels));
    lastAudio = keptAudio_.back().get();
    return std::make_unique<Forwarding>(*lastAudio);
}

}  // namespace rt::headless

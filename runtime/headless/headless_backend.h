#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "runtime/ports/window_system.h"

namespace rt::headless {

// Time that moves only when the player waits: a clip plays through as fast as it decodes.
class VirtualClock final : public Clock {
public:
    double now() override;
    bool sleepUntil(double deadline) override;
    void interrupt() override;

private:
    std::mutex mutex_;
    double now_ = 1000.0;
    bool interrupted_ = false;
};

// Sound output that hears every sample at once and keeps them for inspection.
class RecordingAudio final : public AudioOutput {
public:
    RecordingAudio(int sampleRate, int channels) : rate_(sampleRate), channels_(channels) {}
    int sampleRate() const override { return rate_; }
    int channels() const override { return channels_; }
    void queue(std::span<const std::int16_t> interleaved) override;
    std::int64_t framesQueued() const override { return 0; }
    std::int64_t framesPlayed() const override;
    void setPaused(bool) override {}
    void clear() override {}
    std::vector<std::int16_t> samples() const;

private:
    int rate_, channels_;
    mutable std::mutex mutex_;
    std::vector<std::int16_t> samples_;
};

// The window system for tests: windows are records, events are injected, and every call that would
// reach the desktop is recorded instead.
class HeadlessBackend : public WindowSystem {
public:
    struct Window {
        PixelSize size;
        std::string title;
        PixelPoint position;
        bool visible = false;
        bool destroyed = false;
        bool hasIcon = false;
        Image screen;  // what has been presented so far
        int presents = 0;
        std::vector<PixelRect> lastDirty;
        double scale = 1.0;
        int resizes = 0;
    };

    PixelSize screen{1024, 768};
    // The desktop's scale: the screen's, and each new window's until moveToScale gives it another.
    double desktopScale = 1.0;
    // What panels leave of the screen, for every window; unset, the whole screen.
    std::optional<PixelRect> usableArea;
    bool audioAvailable = true;
    // The platform's decoder, which the core leaves to the platform. Tests give the host system's
    // own; unset, no picture decodes.
    std::function<Picture(std::span<const std::uint8_t> bytes)> onDecodePicture;

    // --- Driving ---
    void push(WindowEvent event);
    void moveMouse(WindowHandle window, PixelPoint at);
    void click(WindowHandle window, PixelPoint at, MouseButton button = MouseButton::left);
    // A key pressed and released on the window; pressKey and liftKey give each half alone, the code
    // pairing a release with its press.
    void typeKey(WindowHandle window, Key key = Key::other);
    void pressKey(WindowHandle window, Key key = Key::other, int keyCode = 0);
    void liftKey(WindowHandle window, Key key = Key::other, int keyCode = 0);

    // The window is now on a monitor of this scale, as after a move across monitors: the window
    // system's suggested size is the old one scaled, and the runtime is told.
    void moveToScale(WindowHandle window, double scale);
    // True when no injected event and no wake-up is waiting.
    bool idle();

    // --- Reading back ---
    const Window& window(WindowHandle handle) const { return windows_.at(handle); }
    std::vector<WindowHandle> windowHandles() const;
    std::optional<WindowHandle> windowTitled(const std::string& title) const;
    RecordingAudio* lastAudio = nullptr;
    // Sequence of calls that change what is on the screen, by window title, e.g. "show Intro",
    // "hide Intro", "move Menu", "front Menu".
    std::vector<std::string> log;

    // --- WindowSystem ---
    WindowHandle createWindow(PixelSize size, const std::string& title) override;
    void destroyWindow(WindowHandle window) override;
    void setIcon(WindowHandle window, const Image& icon) override;
    void setTitle(WindowHandle window, const std::string& title) override;
    void moveWindow(WindowHandle window, PixelPoint topLeft) override;
    void resizeWindow(WindowHandle window, PixelSize size) override;
    double scale(WindowHandle window) override { return window ? windows_.at(window).scale : desktopScale; }
    void setVisible(WindowHandle window, bool visible) override;
    void bringToFront(WindowHandle window) override;
    void present(WindowHandle window, const Image& contents, std::span<const PixelRect> dirty) override;
    // Returns the next injected event; with none waiting, waits briefly for a wake-up and
    // otherwise reports a wake so that test loops can look at the clock.
    WindowEvent waitEvent() override;
    void wake() override;
    PixelSize screenSize() override { return screen; }
    PixelRect workArea(WindowHandle) override {
        return usableArea.value_or(PixelRect{0, 0, screen.width, screen.height});
    }
    Picture decodePicture(std::span<const std::uint8_t> bytes) override;
    std::unique_ptr<AudioOutput> openAudio(int sampleRate, int channels) override;
    Clock& clock() override { return clock_; }

private:
    std::map<WindowHandle, Window> windows_;
    WindowHandle nextHandle_ = 1;
    std::mutex eventMutex_;
    std::condition_variable eventArrived_;
    std::deque<WindowEvent> events_;
    int pendingWakes_ = 0;
    VirtualClock clock_;
    std::vector<std::unique_ptr<RecordingAudio>> keptAudio_;
};

}  // namespace rt::headless

#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "runtime/backend.h"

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

// The backend for tests: windows are records, events are injected, and every call that would
// reach the desktop is recorded instead.
class HeadlessBackend : public Backend {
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
    std::string folder = "/disc";
    bool audioAvailable = true;
    // Replaces the default start-program behaviour (record and return a task number).
    std::function<long(const ProcessRequest&)> onStartProcess;
    // The platform's rules for paths, text files and pictures, which the core leaves to the
    // platform. Tests give the host system's own; unset, a path is kept as it is, and no text file
    // opens and no picture decodes.
    std::function<std::string(const std::string& formPath)> onNativePath;
    std::function<std::unique_ptr<TextFile>(const std::string& formPath)> onOpenTextFile;
    // A file readFile finds, by its form path; nothing means no such file. Unset, no file is there.
    std::function<std::optional<std::vector<std::uint8_t>>(const std::string& formPath)> onReadFile;
    std::function<Picture(std::span<const std::uint8_t> bytes)> onDecodePicture;

    // --- Driving ---
    void push(BackendEvent event);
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
    // The messages of the errors written to the error output.
    std::vector<std::string> errors;
    std::vector<ProcessRequest> startedProcesses;
    std::vector<std::string> openedAddresses;
    std::vector<int> openedShowCommands;  // how each opened address asked to be shown
    RecordingAudio* lastAudio = nullptr;
    // Sequence of calls that change what is on the screen, by window title, e.g. "show Intro",
    // "hide Intro", "move Menu", "front Menu".
    std::vector<std::string> log;

    // --- Backend ---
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
    BackendEvent waitEvent() override;
    void wake() override;
    PixelSize screenSize() override { return screen; }
    PixelRect workArea(WindowHandle) override {
        return usableArea.value_or(PixelRect{0, 0, screen.width, screen.height});
    }
    std::string programFolder() override { return folder; }
    void logError(const std::string& title, const std::string& text) override;
    void openAddress(const std::string& address, int showCommand) override {
        openedAddresses.push_back(address);
        openedShowCommands.push_back(showCommand);
    }
    long startProcess(const ProcessRequest& request) override;
    std::string nativePath(const std::string& formPath) override;
    std::unique_ptr<TextFile> openTextFile(const std::string& formPath) override;
    std::optional<std::vector<std::uint8_t>> readFile(const std::string& formPath, std::size_t limit) override;
    Picture decodePicture(std::span<const std::uint8_t> bytes) override;
    std::unique_ptr<AudioOutput> openAudio(int sampleRate, int channels) override;
    Clock& clock() override { return clock_; }

private:
    std::map<WindowHandle, Window> windows_;
    WindowHandle nextHandle_ = 1;
    std::mutex eventMutex_;
    std::condition_variable eventArrived_;
    std::deque<BackendEvent> events_;
    int pendingWakes_ = 0;
    VirtualClock clock_;
    std::vector<std::unique_ptr<RecordingAudio>> keptAudio_;
};

}  // namespace rt::headless

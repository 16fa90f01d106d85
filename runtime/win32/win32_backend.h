#pragma once

#include <windows.h>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "runtime/ports/window_system.h"
#include "runtime/win32/monitor_dpi.h"
#include "runtime/win32/popup_window.h"

namespace rt::win32 {

// The window system on the Windows API: popup windows drawn from device-independent bitmaps, events
// from the thread's message loop, pictures through WIC and sound through waveOut. The program's
// manifest declares it aware of each monitor's scale, so Windows never stretches its windows: each
// is drawn in device pixels at the scale of the monitor it is on (monitor_dpi.h), and so keeps the
// size the reader expects in the desktop's logical pixels with the art at its full sharpness.
class Win32Backend final : public WindowSystem {
public:
    // COM must be initialised on this thread.
    Win32Backend();
    ~Win32Backend() override;

    WindowHandle createWindow(PixelSize size, const std::string& title) override;
    void destroyWindow(WindowHandle window) override;
    void setIcon(WindowHandle window, const Image& icon) override;
    void setTitle(WindowHandle window, const std::string& title) override;
    void moveWindow(WindowHandle window, PixelPoint topLeft) override;
    void resizeWindow(WindowHandle window, PixelSize size) override;
    double scale(WindowHandle window) override;
    void setVisible(WindowHandle window, bool visible) override;
    void bringToFront(WindowHandle window) override;
    void present(WindowHandle window, const Image& contents, std::span<const PixelRect> dirty) override;
    WindowEvent waitEvent() override;
    void wake() override;
    // Thread-safe: asks the event loop to end the program, as the end of the session does.
    void requestQuit();
    PixelSize screenSize() override;
    PixelRect workArea(WindowHandle window) override;
    bool showErrorMessage(const std::string& title, const std::string& text) override;
    Picture decodePicture(std::span<const std::uint8_t> bytes) override;
    std::unique_ptr<AudioOutput> openAudio(int sampleRate, int channels) override;
    Clock& clock() override { return clock_; }

private:
    static LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(WindowHandle window, PopupWindow& popup, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleWake(UINT message, WPARAM wParam, LPARAM lParam);
    void pointerEvent(WindowHandle window, PopupWindow& popup, UINT message, LPARAM lParam);
    PopupWindow* windowOf(WindowHandle handle) const;
    WindowHandle handleOf(HWND hwnd) const;
    void dropQueuedInput();

    MonitorDpi monitorDpi_;
    HWND messageWindow_ = nullptr;  // receives the wake-ups and quit requests of other threads
    std::atomic<bool> wakePending_{false};
    std::deque<WindowEvent> events_;
    std::map<WindowHandle, std::unique_ptr<PopupWindow>> windows_;
    WindowHandle nextHandle_ = 1;
    WindowHandle lastShown_ = 0;
    SteadyClock clock_;
};

}  // namespace rt::win32

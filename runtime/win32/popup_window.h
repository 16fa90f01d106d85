#pragma once

#include <windows.h>

#include <span>
#include <string>

#include "runtime/ports/window_system.h"

namespace rt::win32 {

// One borderless window of the program and the picture it shows. The window keeps the last
// composed contents in a device-independent bitmap of its own, so that it can repaint itself
// whenever Windows asks (WM_PAINT) without going back to the forms.
class PopupWindow {
public:
    // Creates the window hidden. `owner` receives the window's messages through its procedure.
    PopupWindow(const wchar_t* windowClass, PixelSize size, const std::string& title, void* owner);
    ~PopupWindow();
    PopupWindow(const PopupWindow&) = delete;
    PopupWindow& operator=(const PopupWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    bool hasContents() const { return bits_ != nullptr; }

    // Copies the given rectangles of `contents` into the window's bitmap and onto the screen.
    void present(const Image& contents, std::span<const PixelRect> dirty);
    // Paints the window's bitmap in answer to WM_PAINT.
    void paint();
    void setIcon(const Image& icon);

    // Pointer tracking: whether Windows has been asked to report the pointer leaving.
    bool trackingLeave = false;
    // Clicks counted for the press in progress, so that its release reports the same count.
    int pressClicks = 1;
    // The dots per inch of the monitor the window is on, as Windows last told the window.
    UINT dpi = 96;

private:
    void ensureBitmap(int width, int height);
    void releaseBitmap();

    HWND hwnd_ = nullptr;
    HDC memoryDc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previousBitmap_ = nullptr;
    std::uint32_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
};

}  // namespace rt::win32

#include "runtime/win32/win32_backend.h"

#include <windowsx.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "runtime/win32/picture_decoder.h"
#include "runtime/win32/wave_out_audio.h"
#include "runtime/win32/wide_text.h"

namespace rt::win32 {

namespace {

constexpr wchar_t windowClassName[] = L"discmenu.window";
constexpr UINT wakeMessage = WM_APP;
constexpr UINT quitMessage = WM_APP + 1;

Key keyOf(WPARAM virtualKey, LPARAM flags) {
    switch (virtualKey) {
        case VK_RETURN:
            // The keypad's Enter is the extended one.
            return (HIWORD(flags) & KF_EXTENDED) ? Key::keypadEnter : Key::enter;
        case VK_SPACE:
            return Key::space;
        case VK_ESCAPE:
            return Key::escape;
        default:
            return Key::other;
    }
}

struct PointerMessage {
    WindowEvent::Kind kind;
    MouseButton button;
    int clicks;  // 0: the release keeps the count of its press
};

std::optional<PointerMessage> pointerMessage(UINT message) {
    using Kind = WindowEvent::Kind;
    switch (message) {
        case WM_LBUTTONDOWN:
            return PointerMessage{Kind::mouseDown, MouseButton::left, 1};
        case WM_LBUTTONDBLCLK:
            return PointerMessage{Kind::mouseDown, MouseButton::left, 2};
        case WM_LBUTTONUP:
            return PointerMessage{Kind::mouseUp, MouseButton::left, 0};
        case WM_RBUTTONDOWN:
            return PointerMessage{Kind::mouseDown, MouseButton::right, 1};
        case WM_RBUTTONDBLCLK:
            return PointerMessage{Kind::mouseDown, MouseButton::right, 2};
        case WM_RBUTTONUP:
            return PointerMessage{Kind::mouseUp, MouseButton::right, 0};
        case WM_MBUTTONDOWN:
            return PointerMessage{Kind::mouseDown, MouseButton::middle, 1};
        case WM_MBUTTONDBLCLK:
            return PointerMessage{Kind::mouseDown, MouseButton::middle, 2};
        case WM_MBUTTONUP:
            return PointerMessage{Kind::mouseUp, MouseButton::middle, 0};
        default:
            return std::nullopt;
    }
}

bool isInput(const WindowEvent& event) {
    using Kind = WindowEvent::Kind;
    return event.kind == Kind::mouseDown || event.kind == Kind::mouseUp || event.kind == Kind::keyDown ||
           event.kind == Kind::keyUp;
}

PixelRect pixelRectOf(const RECT& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

Win32Backend::Win32Backend() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // Double-clicks are reported as such, so that a double-click counts as on other systems.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
    windowClass.lpszClassName = windowClassName;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        throw std::runtime_error("cannot register the window class (error " + std::to_string(GetLastError()) + ")");
    }
    messageWindow_ =
        CreateWindowExW(0, windowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance, this);
    if (!messageWindow_) throw std::runtime_error("cannot create the message window");
}

Win32Backend::~Win32Backend() {
    windows_.clear();
    DestroyWindow(messageWindow_);
    UnregisterClassW(windowClassName, GetModuleHandleW(nullptr));
}

LRESULT CALLBACK Win32Backend::windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* backend = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (backend) {
        if (hwnd == backend->messageWindow_) return backend->handleWake(message, wParam, lParam);
        if (const WindowHandle window = backend->handleOf(hwnd)) {
            return backend->handle(window, *backend->windows_.at(window), message, wParam, lParam);
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT Win32Backend::handleWake(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == wakeMessage) {
        // Cleared before the event is queued: a wake() from now on posts again, so none is lost.
        wakePending_.store(false);
        events_.push_back({.kind = WindowEvent::Kind::wake});
        return 0;
    }
    if (message == quitMessage) {
        events_.push_back({.kind = WindowEvent::Kind::quit});
        return 0;
    }
    return DefWindowProcW(messageWindow_, message, wParam, lParam);
}

void Win32Backend::pointerEvent(WindowHandle window, PopupWindow& popup, UINT message, LPARAM lParam) {
    const PointerMessage pointer = *pointerMessage(message);
    int clicks = pointer.clicks;
    if (pointer.kind == WindowEvent::Kind::mouseDown) {
        popup.pressClicks = clicks;
        // The release is reported to this window wherever the pointer is then, as a press and its
        // release belong together.
        SetCapture(popup.hwnd());
    } else {
        clicks = popup.pressClicks;
        if (GetCapture() == popup.hwnd() &&
            !(GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0 || GetKeyState(VK_MBUTTON) < 0)) {
            ReleaseCapture();
        }
    }
    events_.push_back({.kind = pointer.kind,
                       .window = window,
                       .position = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)},
                       .button = pointer.button,
                       .clicks = clicks});
}

LRESULT Win32Backend::handle(WindowHandle window, PopupWindow& popup, UINT message, WPARAM wParam, LPARAM lParam) {
    using Kind = WindowEvent::Kind;
    if (pointerMessage(message)) {
        pointerEvent(window, popup, message, lParam);
        return 0;
    }
    switch (message) {
        case WM_MOUSEMOVE:
            if (!popup.trackingLeave) {
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, popup.hwnd(), 0};
                popup.trackingLeave = TrackMouseEvent(&track) != FALSE;
            }
            events_.push_back(
                {.kind = Kind::mouseMove, .window = window, .position = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}});
            return 0;
        case WM_MOUSELEAVE:
            popup.trackingLeave = false;
            events_.push_back({.kind = Kind::pointerLeft, .window = window});
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            // Windows sends keys to the window that has the keyboard only; a key let go after the
            // window lost it is not reported to it at all.
            const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
            // A key held down repeats its press, with bit 30 set; only the first is the reader's.
            const bool repeated = down && (lParam & (LPARAM{1} << 30)) != 0;
            if (!repeated)
                events_.push_back({.kind = down ? Kind::keyDown : Kind::keyUp,
                                   .window = window,
                                   .key = keyOf(wParam, lParam),
                                   .keyCode = static_cast<int>(wParam)});
            // The system's own keys (Alt+F4, Alt+Space) are still the system's to act on.
            return message == WM_SYSKEYDOWN ? DefWindowProcW(popup.hwnd(), message, wParam, lParam) : 0;
        }
        case WM_PAINT:
            popup.paint();
            // A window shown before anything was drawn in it asks the forms for its contents.
            if (!popup.hasContents()) events_.push_back({.kind = Kind::exposed, .window = window});
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the bitmap covers the whole window; erasing first would only flicker
        case WM_CLOSE:
            // Alt+F4, the taskbar's "Close window" and a task manager's "End task" all arrive here;
            // the application decides what a close of this window means.
            events_.push_back({.kind = Kind::closeRequested, .window = window});
            return 0;
        case WM_DPICHANGED: {
            // The window crossed to a monitor of another scale: it goes where Windows suggests, which
            // keeps it under the pointer, and the runtime draws it anew at the new scale.
            const DpiChange change = dpiChangeOf(wParam, lParam);
            popup.dpi = change.dpi;
            const RECT& to = change.suggested;
            SetWindowPos(popup.hwnd(), nullptr, to.left, to.top, to.right - to.left, to.bottom - to.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            events_.push_back({.kind = Kind::scaleChanged, .window = window});
            return 0;
        }
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            if (wParam) events_.push_back({.kind = Kind::quit});
            return 0;
        default:
            return DefWindowProcW(popup.hwnd(), message, wParam, lParam);
    }
}

PopupWindow* Win32Backend::windowOf(WindowHandle handle) const {
    auto found = windows_.find(handle);
    return found == windows_.end() ? nullptr : found->second.get();
}

WindowHandle Win32Backend::handleOf(HWND hwnd) const {
    for (const auto& [handle, window] : windows_) {
        if (window->hwnd() == hwnd) return handle;
    }
    return 0;
}

WindowHandle Win32Backend::createWindow(PixelSize size, const std::string& title) {
    auto window = std::make_unique<PopupWindow>(windowClassName, size, title, this);
    window->dpi = monitorDpi_.ofWindow(window->hwnd());
    const WindowHandle handle = nextHandle_++;
    windows_[handle] = std::move(window);
    return handle;
}

void Win32Backend::destroyWindow(WindowHandle handle) {
    auto found = windows_.find(handle);
    if (found == windows_.end()) return;
    // Taken out of the map first: destroying the window sends it messages of its own.
    std::unique_ptr<PopupWindow> window = std::move(found->second);
    windows_.erase(found);
    window.reset();
    std::erase_if(events_, [handle](const WindowEvent& event) { return event.window == handle; });
    if (lastShown_ == handle) lastShown_ = 0;
}

void Win32Backend::setIcon(WindowHandle handle, const Image& icon) {
    if (PopupWindow* window = windowOf(handle)) window->setIcon(icon);
}

void Win32Backend::setTitle(WindowHandle handle, const std::string& title) {
    if (PopupWindow* window = windowOf(handle)) SetWindowTextW(window->hwnd(), widen(title).c_str());
}

void Win32Backend::moveWindow(WindowHandle handle, PixelPoint topLeft) {
    // Positions are on the primary screen, whose top left corner is the desktop's origin.
    if (PopupWindow* window = windowOf(handle)) {
        SetWindowPos(window->hwnd(), nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Win32Backend::resizeWindow(WindowHandle handle, PixelSize size) {
    if (PopupWindow* window = windowOf(handle)) {
        SetWindowPos(window->hwnd(), nullptr, 0, 0, size.width, size.height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

double Win32Backend::scale(WindowHandle handle) {
    if (!handle) return scaleOfDpi(monitorDpi_.ofScreen());
    const PopupWindow* window = windowOf(handle);
    return scaleOfDpi(window ? window->dpi : monitorDpi_.ofScreen());
}

void Win32Backend::dropQueuedInput() {
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_REMOVE)) {
    }
    while (PeekMessageW(&message, nullptr, WM_KEYUP, WM_KEYUP, PM_REMOVE)) {
    }
    while (PeekMessageW(&message, nullptr, WM_SYSKEYUP, WM_SYSKEYUP, PM_REMOVE)) {
    }
    std::erase_if(events_, isInput);
}

void Win32Backend::setVisible(WindowHandle handle, bool visible) {
    PopupWindow* window = windowOf(handle);
    if (!window) return;
    if (!visible) {
        ShowWindow(window->hwnd(), SW_HIDE);
        return;
    }
    // Whatever was pressed or released before the window was on the screen was meant for what the
    // reader saw then: a click on the intro never acts on the menu that takes its place. A window
    // already on the screen is only brought to the front and keeps what is queued for it.
    if (!IsWindowVisible(window->hwnd())) dropQueuedInput();
    ShowWindow(window->hwnd(), SW_SHOW);
    SetForegroundWindow(window->hwnd());
    lastShown_ = handle;
}

void Win32Backend::bringToFront(WindowHandle handle) {
    PopupWindow* window = windowOf(handle);
    if (!window) return;
    if (IsIconic(window->hwnd())) ShowWindow(window->hwnd(), SW_RESTORE);
    SetForegroundWindow(window->hwnd());
}

void Win32Backend::present(WindowHandle handle, const Image& contents, std::span<const PixelRect> dirty) {
    if (PopupWindow* window = windowOf(handle)) window->present(contents, dirty);
}

WindowEvent Win32Backend::waitEvent() {
    for (;;) {
        if (!events_.empty()) {
            WindowEvent event = events_.front();
            events_.pop_front();
            return event;
        }
        MSG message;
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) return {.kind = WindowEvent::Kind::quit};
        DispatchMessageW(&message);
    }
}

void Win32Backend::wake() {
    // One wake-up waiting is enough: the application runs everything posted when it gets one.
    if (!wakePending_.exchange(true)) PostMessageW(messageWindow_, wakeMessage, 0, 0);
}

void Win32Backend::requestQuit() { PostMessageW(messageWindow_, quitMessage, 0, 0); }

PixelSize Win32Backend::screenSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

// What the taskbar and docked bars leave of a monitor, in the virtual screen's coordinates, whose
// origin is the primary monitor's top left corner, where windows are placed. A per-monitor aware
// program gets it in device pixels.
PixelRect Win32Backend::workArea(WindowHandle handle) {
    if (const PopupWindow* window = windowOf(handle)) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (GetMonitorInfoW(MonitorFromWindow(window->hwnd(), MONITOR_DEFAULTTONEAREST), &monitor))
            return pixelRectOf(monitor.rcWork);
        return {};
    }
    RECT primary{};
    return SystemParametersInfoW(SPI_GETWORKAREA, 0, &primary, 0) ? pixelRectOf(primary) : PixelRect{};
}

bool Win32Backend::showErrorMessage(const std::string& title, const std::string& text) {
    // Over the window the reader last saw, which it keeps from being used until the box is closed.
    PopupWindow* owner = windowOf(lastShown_);
    MessageBoxW(owner && IsWindowVisible(owner->hwnd()) ? owner->hwnd() : nullptr, widen(text).c_str(),
                widen(title).c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    return true;
}

Picture Win32Backend::decodePicture(std::span<const std::uint8_t> bytes) { return win32::decodePicture(bytes); }

std::unique_ptr<AudioOutput> Win32Backend::openAudio(int sampleRate, int channels) {
    return openWaveOut(sampleRate, channels);
}

}  // namespace rt::win32

#include "runtime/win32/monitor_dpi.h"

namespace rt::win32 {

namespace {
constexpr UINT defaultDpi = 96;
constexpr int effectiveDpi = 0;  // MDT_EFFECTIVE_DPI: the scale the reader chose for the monitor
}  // namespace

MonitorDpi::MonitorDpi() {
    user32_.find(getDpiForWindow_, "GetDpiForWindow");
    shcore_.find(getDpiForMonitor_, "GetDpiForMonitor");
}

UINT MonitorDpi::ofMonitor(HMONITOR monitor) const {
    UINT x = 0, y = 0;
    if (monitor && getDpiForMonitor_ && SUCCEEDED(getDpiForMonitor_(monitor, effectiveDpi, &x, &y)) && x > 0) return x;
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : defaultDpi;
}

UINT MonitorDpi::ofWindow(HWND window) const {
    if (getDpiForWindow_) {
        if (const UINT dpi = getDpiForWindow_(window)) return dpi;
    }
    return ofMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY));
}

UINT MonitorDpi::ofScreen() const { return ofMonitor(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)); }

double scaleOfDpi(UINT dpi) { return dpi > 0 && dpi < 10 * defaultDpi ? dpi / static_cast<double>(defaultDpi) : 1.0; }

DpiChange dpiChangeOf(WPARAM wParam, LPARAM lParam) {
    DpiChange change;
    change.dpi = LOWORD(wParam);
    if (lParam) change.suggested = *reinterpret_cast<const RECT*>(lParam);
    return change;
}

}  // namespace rt::win32

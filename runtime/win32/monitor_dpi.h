#pragma once

#include <windows.h>

#include "runtime/win32/system_library.h"

namespace rt::win32 {

// The dots per inch of the monitor a window is on, as a per-monitor aware program learns them:
// GetDpiForWindow (Windows 10 1607 on), else GetDpiForMonitor of the window's monitor (8.1 on),
// else the desktop's one setting, GetDeviceCaps(LOGPIXELSX) (Windows 7). The newer functions are
// looked up at run time, since Windows 7 has neither.
class MonitorDpi {
public:
    MonitorDpi();
    UINT ofWindow(HWND window) const;
    // Of the primary monitor, which the screen's size measures.
    UINT ofScreen() const;

private:
    UINT ofMonitor(HMONITOR monitor) const;

    SystemLibrary user32_{L"user32.dll"};
    SystemLibrary shcore_{L"shcore.dll"};
    UINT(WINAPI* getDpiForWindow_)(HWND) = nullptr;
    HRESULT(WINAPI* getDpiForMonitor_)(HMONITOR, int, UINT*, UINT*) = nullptr;
};

// Device pixels per pixel at 96 dots per inch; a missing or nonsensical answer counts as 96.
double scaleOfDpi(UINT dpi);

// Where WM_DPICHANGED asks a per-monitor aware window to go: the rectangle Windows suggests (at
// lParam), which keeps the window under the pointer as it crosses to a monitor of another scale,
// and the new dots per inch (the low word of wParam; the high word is the same for square pixels).
struct DpiChange {
    UINT dpi = 96;
    RECT suggested{};
};
DpiChange dpiChangeOf(WPARAM wParam, LPARAM lParam);

}  // namespace rt::win32

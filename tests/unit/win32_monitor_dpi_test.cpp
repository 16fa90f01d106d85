// A window of the Windows program that crosses to a monitor of another scale, as Windows tells a
// per-monitor aware window with WM_DPICHANGED: it takes the rectangle Windows suggests, reports the
// new scale, and the runtime is told to draw it anew. Wine moves no window between monitors of
// different scales, so the message is sent here as Windows sends it.
#include <gtest/gtest.h>

#include "runtime/win32/monitor_dpi.h"
#include "runtime/win32/win32_backend.h"

namespace {

TEST(MonitorDpi, ScaleIsTheDotsPerInchOver96) {
    const struct {
        UINT dpi;
        double scale;
    } cases[] = {{96, 1.0}, {120, 1.25}, {144, 1.5}, {168, 1.75}, {192, 2.0}, {288, 3.0}, {0, 1.0}, {100000, 1.0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(rt::win32::scaleOfDpi(c.dpi), c.scale) << c.dpi;
}

TEST(MonitorDpi, WindowTakesTheSuggestedRectangleAndReportsTheNewScale) {
    rt::win32::Win32Backend backend;
    const rt::WindowHandle window = backend.createWindow({797, 598}, "Form1");
    const double before = backend.scale(window);
    EXPECT_DOUBLE_EQ(before, rt::win32::scaleOfDpi(rt::win32::MonitorDpi().ofScreen()));

    HWND hwnd = FindWindowW(nullptr, L"Form1");
    ASSERT_NE(hwnd, nullptr);
    RECT suggested{300, 200, 300 + 1196, 200 + 897};
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));

    RECT placed{};
    GetWindowRect(hwnd, &placed);
    EXPECT_EQ(placed.left, 300);
    EXPECT_EQ(placed.top, 200);
    EXPECT_EQ(placed.right - placed.left, 1196);
    EXPECT_EQ(placed.bottom - placed.top, 897);
    EXPECT_DOUBLE_EQ(backend.scale(window), 1.5);

    // The runtime hears of it as the next event of the window.
    rt::WindowEvent event;
    do event = backend.waitEvent();
    while (event.kind != rt::WindowEvent::Kind::scaleChanged && event.kind != rt::WindowEvent::Kind::quit);
    EXPECT_EQ(event.kind, rt::WindowEvent::Kind::scaleChanged);
    EXPECT_EQ(event.window, window);

    // The runtime then gives it its exact size at the new scale, keeping its place.
    backend.resizeWindow(window, {1196, 898});
    GetWindowRect(hwnd, &placed);
    EXPECT_EQ(placed.left, 300);
    EXPECT_EQ(placed.bottom - placed.top, 898);
    backend.destroyWindow(window);
}

}  // namespace

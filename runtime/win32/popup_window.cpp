#include "runtime/win32/popup_window.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "runtime/pictures/picture_colour.h"
#include "runtime/win32/wide_text.h"

namespace rt::win32 {

namespace {

BITMAPINFO topDownBitmapInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows top to bottom, as the runtime keeps them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// An icon from the runtime's pixels, drawn at `size` by the system's own scaling of the bitmap.
HICON makeIcon(const Image& picture, int size) {
    BITMAPINFO info = topDownBitmapInfo(picture.width, picture.height);
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!colour) return nullptr;
    // Straight alpha, as icons take it, with an opaque picture's every pixel at full alpha: with an
    // alpha channel of zeros Windows would fall back on the mask, which is all opaque too, but some
    // versions draw such icons fully transparent.
    const std::vector<std::uint32_t> straight = straightAlphaPixels(picture);
    std::copy(straight.begin(), straight.end(), static_cast<std::uint32_t*>(bits));
    HBITMAP mask = CreateBitmap(picture.width, picture.height, 1, 1, nullptr);
    ICONINFO icon{TRUE, 0, 0, mask, colour};
    HICON full = CreateIconIndirect(&icon);
    DeleteObject(mask);
    DeleteObject(colour);
    if (!full || size == picture.width) return full;
    auto scaled = static_cast<HICON>(CopyImage(full, IMAGE_ICON, size, size, LR_COPYFROMRESOURCE));
    if (!scaled) return full;
    DestroyIcon(full);
    return scaled;
}

}  // namespace

PopupWindow::PopupWindow(const wchar_t* windowClass, PixelSize size, const std::string& title, void* owner) {
    // A popup has no frame, so its window is exactly its client area. WS_EX_APPWINDOW gives it a
    // button on the taskbar with its caption and icon, as a main window has.
    hwnd_ = CreateWindowExW(WS_EX_APPWINDOW, windowClass, widen(title).c_str(), WS_POPUP, 0, 0, size.width, size.height,
                            nullptr, nullptr, GetModuleHandleW(nullptr), owner);
    if (!hwnd_) throw std::runtime_error("cannot create a window (error " + std::to_string(GetLastError()) + ")");
}

PopupWindow::~PopupWindow() {
    DestroyWindow(hwnd_);
    releaseBitmap();
    if (bigIcon_) DestroyIcon(bigIcon_);
    if (smallIcon_) DestroyIcon(smallIcon_);
}

void PopupWindow::releaseBitmap() {
    if (memoryDc_) {
        SelectObject(memoryDc_, previousBitmap_);
        DeleteDC(memoryDc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
    memoryDc_ = nullptr;
    bitmap_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = 0;
}

void PopupWindow::ensureBitmap(int width, int height) {
    if (bits_ && width == width_ && height == height_) return;
    releaseBitmap();
    BITMAPINFO info = topDownBitmapInfo(width, height);
    HDC screen = GetDC(hwnd_);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    memoryDc_ = bitmap_ ? CreateCompatibleDC(screen) : nullptr;
    ReleaseDC(hwnd_, screen);
    if (!bitmap_ || !memoryDc_) {
        releaseBitmap();
        throw std::bad_alloc();
    }
    previousBitmap_ = SelectObject(memoryDc_, bitmap_);
    bits_ = static_cast<std::uint32_t*>(bits);
    width_ = width;
    height_ = height;
}

void PopupWindow::present(const Image& contents, std::span<const PixelRect> dirty) {
    if (contents.width <= 0 || contents.height <= 0) return;
    ensureBitmap(contents.width, contents.height);
    HDC dc = GetDC(hwnd_);
    for (const PixelRect& area : dirty) {
        const PixelRect rect = area.intersect({0, 0, width_, height_});
        if (rect.empty()) continue;
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            std::memcpy(bits_ + static_cast<std::size_t>(y) * width_ + rect.x, contents.row(y) + rect.x,
                        static_cast<std::size_t>(rect.width) * 4);
        }
        BitBlt(dc, rect.x, rect.y, rect.width, rect.height, memoryDc_, rect.x, rect.y, SRCCOPY);
    }
    ReleaseDC(hwnd_, dc);
}

void PopupWindow::paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd_, &paint);
    if (bits_) {
        const RECT& r = paint.rcPaint;
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memoryDc_, r.left, r.top, SRCCOPY);
    }
    EndPaint(hwnd_, &paint);
}

void PopupWindow::setIcon(const Image& icon) {
    if (icon.width <= 0 || icon.height <= 0) return;
    HICON big = makeIcon(icon, GetSystemMetrics(SM_CXICON));
    HICON little = makeIcon(icon, GetSystemMetrics(SM_CXSMICON));
    if (big) SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    if (little) SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(little));
    if (bigIcon_) DestroyIcon(bigIcon_);
    if (smallIcon_) DestroyIcon(smallIcon_);
    bigIcon_ = big;
    smallIcon_ = little;
}

}  // namespace rt::win32

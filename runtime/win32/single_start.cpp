#include "runtime/win32/single_start.h"

#include <cstdint>
#include <string_view>

namespace rt::win32 {

namespace {

// How long a later start waits for the running start to say who it is, and then to show a window:
// it may have only just started, its window still to come. A start that shows none by then is
// alive but stuck, and a second intro beside it would not help the reader.
constexpr DWORD processNumberWaitMilliseconds = 2000;
constexpr DWORD windowWaitMilliseconds = 10000;
constexpr DWORD pollMilliseconds = 20;
// The running start may end while a later one looks at it; the later one then tries again.
constexpr int claimAttempts = 3;

// FNV-1a, 64 bits, over the path's UTF-16 units: names are compared, never trusted, so a hash need
// only spread them apart.
std::uint64_t hashOf(std::wstring_view text) {
    std::uint64_t value = 0xcbf29ce484222325u;
    for (const wchar_t unit : text) {
        value ^= static_cast<std::uint16_t>(unit);
        value *= 0x100000001b3u;
    }
    return value;
}

struct WindowSearch {
    DWORD processId;
    HWND found;
};

// A function of its own, not a lambda: on 32-bit Windows the callback must use the system's calling convention.
BOOL CALLBACK stopAtShownWindow(HWND window, LPARAM context) {
    auto& wanted = *reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != wanted.processId || !IsWindowVisible(window)) return TRUE;
    wanted.found = window;
    return FALSE;
}

// The running start's top-most shown window: EnumWindows goes from the top of the stack down.
HWND shownWindowOf(DWORD processId) {
    WindowSearch search{processId, nullptr};
    EnumWindows(stopAtShownWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

enum class Outcome { handedOver, gone };

Outcome handOverTo(volatile LONG* published) {
    DWORD processId = 0;
    for (DWORD waited = 0; waited < processNumberWaitMilliseconds; waited += pollMilliseconds) {
        processId = static_cast<DWORD>(InterlockedCompareExchange(published, 0, 0));
        if (processId != 0) break;
        Sleep(pollMilliseconds);
    }
    // A start that ended before it said who it was.
    if (processId == 0) return Outcome::gone;
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (!process) return Outcome::gone;
    // For whatever the running start shows next, such as the menu after the intro.
    AllowSetForegroundWindow(processId);
    Outcome outcome = Outcome::handedOver;
    for (DWORD waited = 0; waited < windowWaitMilliseconds; waited += pollMilliseconds) {
        if (HWND window = shownWindowOf(processId)) {
            if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
            BringWindowToTop(window);
            SetForegroundWindow(window);
            // A window that is the foreground one and first in the system's order already, under
            // something the system does not count as a window (Wine's view of another X client's),
            // is left where it is by both: the system sees nothing to change. Made top-most and then
            // not, it ends where BringWindowToTop puts it, at the top of the windows that are not
            // top-most, and the change of band is carried out on the screen whatever the system
            // thought was above it. Only for the foreground window: one the system did not let come
            // forward must not be drawn over the window that has the keyboard. Asynchronous, so a
            // busy running start does not hold this one up.
            if (GetForegroundWindow() == window) {
                constexpr UINT onlyTheOrder = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS;
                SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, onlyTheOrder);
                SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, onlyTheOrder);
            }
            break;
        }
        if (WaitForSingleObject(process, pollMilliseconds) == WAIT_OBJECT_0) {
            outcome = Outcome::gone;
            break;
        }
    }
    CloseHandle(process);
    return outcome;
}

}  // namespace

std::wstring singleStartName(std::wstring folder) {
    if (!folder.empty()) CharUpperBuffW(folder.data(), static_cast<DWORD>(folder.size()));
    static constexpr wchar_t digits[] = L"0123456789abcdef";
    std::wstring hex(16, L'0');
    const std::uint64_t hash = hashOf(folder);
    for (int i = 0; i < 16; ++i) hex[15 - i] = digits[(hash >> (4 * i)) & 0xf];
    return L"Local\\discmenu-" + hex;
}

std::wstring realFolderOfThisProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    std::wstring folder = slash == std::wstring::npos ? path : path.substr(0, slash);
    HANDLE opened = CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return folder;
    std::wstring real(MAX_PATH, L'\0');
    DWORD length =
        GetFinalPathNameByHandleW(opened, real.data(), static_cast<DWORD>(real.size()), FILE_NAME_NORMALIZED);
    if (length >= real.size()) {
        real.resize(length);
        length = GetFinalPathNameByHandleW(opened, real.data(), static_cast<DWORD>(real.size()), FILE_NAME_NORMALIZED);
    }
    CloseHandle(opened);
    if (length == 0 || length >= real.size()) return folder;
    real.resize(length);
    return real;
}

SingleStart::SingleStart(const std::wstring& name) {
    for (int attempt = 0; attempt < claimAttempts; ++attempt) {
        HANDLE mapping =
            CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG), name.c_str());
        if (!mapping) return;
        const bool running = GetLastError() == ERROR_ALREADY_EXISTS;
        void* view = MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(LONG));
        if (!view) {
            CloseHandle(mapping);
            return;
        }
        auto* published = static_cast<volatile LONG*>(view);
        if (!running) {
            InterlockedExchange(published, static_cast<LONG>(GetCurrentProcessId()));
            mapping_ = mapping;
            view_ = view;
            return;
        }
        const Outcome outcome = handOverTo(published);
        UnmapViewOfFile(view);
        CloseHandle(mapping);
        if (outcome == Outcome::handedOver) {
            handedOver_ = true;
            return;
        }
    }
}

SingleStart::~SingleStart() {
    if (view_) UnmapViewOfFile(view_);
    if (mapping_) CloseHandle(mapping_);
}

}  // namespace rt::win32

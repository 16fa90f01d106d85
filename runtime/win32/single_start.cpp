#include "runtime/win32/single_start.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/services/single_start_places.h"
#include "runtime/win32/wide_text.h"

namespace rt::win32 {

namespace {

// How long a later start waits for the running start to say who it is: it writes its number as soon
// as it has made the shared memory.
constexpr DWORD processNumberWaitMilliseconds = 2000;
// How long the running start has to show a window and to answer it: about a second from when a
// later start found it. One that has not by then is stopped, stuck, or not this program, and holding
// the reader's start back for it would lose the double-click: the later start runs instead. A start
// in its first seconds is given them to open its window, as the system itself does not count a
// program that is starting up as not responding.
constexpr ULONGLONG answerWaitMilliseconds = 1000;
constexpr ULONGLONG startingUpMilliseconds = 5000;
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

// How long the process has run, or nothing when the system does not say.
std::optional<ULONGLONG> millisecondsRunning(HANDLE process) {
    FILETIME created, exited, kernel, user, now;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return std::nullopt;
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // In units of 100 ns.
    return ticks(now) > ticks(created) ? (ticks(now) - ticks(created)) / 10000 : 0;
}

// Whether the window's thread takes messages: a hung or stopped start would never handle the
// reader's return to it.
bool answers(HWND window, ULONGLONG waitMilliseconds) {
    if (IsHungAppWindow(window)) return false;
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                               static_cast<UINT>(waitMilliseconds), &result) != 0;
}

void bringForward(HWND window) {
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
}

PlaceFinding handOverTo(volatile LONG* published) {
    DWORD processId = 0;
    for (DWORD waited = 0; waited < processNumberWaitMilliseconds; waited += pollMilliseconds) {
        processId = static_cast<DWORD>(InterlockedCompareExchange(published, 0, 0));
        if (processId != 0) break;
        Sleep(pollMilliseconds);
    }
    if (processId == 0) return PlaceFinding::gone;
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return PlaceFinding::gone;
    ULONGLONG wait = answerWaitMilliseconds;
    if (const std::optional<ULONGLONG> running = millisecondsRunning(process);
        running && *running < startingUpMilliseconds) {
        wait = std::max(wait, startingUpMilliseconds - *running);
    }
    const ULONGLONG deadline = GetTickCount64() + wait;
    // For whatever the running start shows next, such as the menu after the intro.
    AllowSetForegroundWindow(processId);
    PlaceFinding finding = PlaceFinding::silent;
    for (;;) {
        if (HWND window = shownWindowOf(processId)) {
            const ULONGLONG now = GetTickCount64();
            if (answers(window, std::max(answerWaitMilliseconds, deadline > now ? deadline - now : 0))) {
                bringForward(window);
                finding = PlaceFinding::broughtToFront;
            }
            break;
        }
        if (WaitForSingleObject(process, pollMilliseconds) == WAIT_OBJECT_0) {
            finding = PlaceFinding::gone;
            break;
        }
        if (GetTickCount64() >= deadline) break;
    }
    CloseHandle(process);
    return finding;
}

PlaceFinding lookAt(const std::wstring& name) {
    HANDLE mapping = OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name.c_str());
    if (!mapping) return GetLastError() == ERROR_FILE_NOT_FOUND ? PlaceFinding::free : PlaceFinding::foreign;
    void* view = MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(LONG));
    const PlaceFinding finding = view ? handOverTo(static_cast<volatile LONG*>(view)) : PlaceFinding::foreign;
    if (view) UnmapViewOfFile(view);
    CloseHandle(mapping);
    return finding;
}

std::wstring placeName(const std::wstring& name, int place) { return name + widen(singleStartPlaceSuffix(place)); }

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
    const auto claim = [&](int place) {
        HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG),
                                            placeName(name, place).c_str());
        if (!mapping) return PlaceClaim::failed;
        if (GetLastError() == ERROR_ALREADY_EXISTS) {
            // Another start took it first; or something still holds the shared memory of a start
            // that has gone.
            CloseHandle(mapping);
            return PlaceClaim::taken;
        }
        void* view = MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(LONG));
        if (!view) {
            CloseHandle(mapping);
            return PlaceClaim::failed;
        }
        InterlockedExchange(static_cast<volatile LONG*>(view), static_cast<LONG>(GetCurrentProcessId()));
        mapping_ = mapping;
        view_ = view;
        return PlaceClaim::held;
    };
    const auto look = [&](int place) { return lookAt(placeName(name, place)); };
    handedOver_ = takeSingleStartPlace(claimAttempts, look, claim) == SingleStartOutcome::handedOver;
}

SingleStart::~SingleStart() {
    if (view_) UnmapViewOfFile(view_);
    if (mapping_) CloseHandle(mapping_);
}

}  // namespace rt::win32

// Stands in for a Windows program the menu starts, for the tests run under Wine: it appends its
// own module path and its whole command line, as UTF-8, to the record file named by
// E2E_WINDOWS_LAUNCH_RECORD, then ends with status 0. The record has the layout the Linux
// recorders write, so one reader serves both: the program line, its arguments (here the one
// command line, which a Windows program parses itself), then the end line; its working folder goes
// to the record's name with ".folders" added.
#include <windows.h>

#include <string>

namespace {

constexpr const char* recordEnd = "--- end of launch ---";

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::wstring modulePath() {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return path;
}

std::wstring recordPath() {
    std::wstring path(32768, L'\0');
    const DWORD length =
        GetEnvironmentVariableW(L"E2E_WINDOWS_LAUNCH_RECORD", path.data(), static_cast<DWORD>(path.size()));
    path.resize(length < path.size() ? length : 0);
    return path;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::wstring record = recordPath();
    if (record.empty()) return 2;
    const std::string text = utf8(modulePath()) + "\n" + utf8(GetCommandLineW()) + "\n" + recordEnd + "\n";
    // Appending in one write keeps two launches close together from interleaving their lines.
    HANDLE file = CreateFileW(record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    if (!wrote || written != text.size()) return 4;
    // The folder it was started in, in a file of its own beside the record, as the Linux recorders do.
    std::wstring folder(32768, L'\0');
    folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
    const std::string line = utf8(folder) + "\n";
    HANDLE folders = CreateFileW((record + L".folders").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (folders == INVALID_HANDLE_VALUE) return 5;
    const BOOL wroteFolder = WriteFile(folders, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(folders);
    return wroteFolder && written == line.size() ? 0 : 6;
}

#include "runtime/win32/win32_system.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <optional>
#include <vector>

#include "runtime/runtime_error.h"
#include "runtime/win32/command_line.h"
#include "runtime/win32/text_input_file.h"
#include "runtime/win32/wide_text.h"

namespace rt::win32 {

bool SystemFileLookup::isFile(const std::string& path) const {
    const DWORD attributes = GetFileAttributesW(widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

namespace {

std::string exeFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return ".";
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    return narrow(slash == std::wstring::npos ? L"." : path.substr(0, slash));
}

std::string windowsFolder() {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemWindowsDirectoryW(folder, MAX_PATH);
    return length > 0 && length < MAX_PATH ? narrow(std::wstring_view(folder, length)) : "C:\\Windows";
}

[[noreturn]] void cannotStart(const std::string& program, DWORD reason) {
    switch (reason) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            throw RuntimeError(error::fileNotFound, RuntimeMessage::fileNotFound, {program});
        case ERROR_ACCESS_DENIED:
            throw RuntimeError(error::permissionDenied, RuntimeMessage::permissionDenied, {program});
        case ERROR_BAD_EXE_FORMAT:
        case ERROR_EXE_MACHINE_TYPE_MISMATCH:
            throw RuntimeError(error::invalidArgument, RuntimeMessage::notAProgram, {program});
        default:
            throw RuntimeError(error::internal, RuntimeMessage::cannotStartWithCode, {program, std::to_string(reason)});
    }
}

// A program Windows will start only as an administrator: the shell asks the reader's consent. A
// refusal (ERROR_CANCELLED) or any other failure is reported as the program not starting.
long startThroughShell(const ShellRequest& request, WORD showCommand) {
    const std::wstring file = widen(request.file);
    const std::wstring parameters = widen(request.parameters);
    const std::wstring directory = widen(request.directory);
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof execute;
    execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    execute.lpFile = file.c_str();
    execute.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    execute.lpDirectory = directory.empty() ? nullptr : directory.c_str();
    execute.nShow = showCommand;
    if (!ShellExecuteExW(&execute)) cannotStart(request.file, GetLastError());
    long processId = 0;
    if (execute.hProcess) {
        processId = static_cast<long>(GetProcessId(execute.hProcess));
        CloseHandle(execute.hProcess);
    }
    return processId;
}

}  // namespace

Win32System::Win32System() : programFolder_(exeFolder()) {}

long Win32System::startProcess(const ProcessRequest& request) {
    const WindowsCommand command =
        resolveCommandLine(request.commandLine, request.programFolder, windowsFolder(), SystemFileLookup());
    const std::wstring application = widen(command.application);
    // CreateProcessW may write into the command line it is given.
    std::wstring line = widen(command.commandLine);
    std::vector<wchar_t> lineBuffer(line.begin(), line.end());
    lineBuffer.push_back(L'\0');

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = request.windowStyle == 0 ? SW_HIDE : SW_SHOWNORMAL;
    const std::wstring workingFolder = widen(command.workingFolder);
    PROCESS_INFORMATION started{};
    // No handle of ours is inherited, and the child is in a process group of its own: it lives
    // on after the program ends, as a program started from the desktop does.
    if (!CreateProcessW(application.c_str(), lineBuffer.data(), nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP,
                        nullptr, workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &started)) {
        const DWORD reason = GetLastError();
        if (const std::optional<ShellRequest> retry = shellRetryFor(command, reason)) {
            return startThroughShell(*retry, startup.wShowWindow);
        }
        cannotStart(command.application, reason);
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return static_cast<long>(started.dwProcessId);
}

void Win32System::openAddress(const std::string& address, int showCommand) {
    // The shell's opener shows the page in the reader's browser; whether it could is not reported.
    ShellExecuteW(nullptr, L"open", widen(address).c_str(), nullptr, nullptr,
                  showCommand == 0 ? SW_HIDE : SW_SHOWNORMAL);
}

std::unique_ptr<TextFile> Win32System::openTextFile(const std::string& formPath) {
    return std::make_unique<TextInputFile>(formPath);
}

std::optional<std::vector<std::uint8_t>> Win32System::readFile(const std::string& formPath, std::size_t limit) {
    struct Handle {
        HANDLE value;
        ~Handle() {
            if (value != INVALID_HANDLE_VALUE) CloseHandle(value);
        }
    } file{CreateFileW(widen(formPath).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr)};
    if (file.value == INVALID_HANDLE_VALUE) {
        const DWORD why = GetLastError();
        if (why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND) return std::nullopt;
        throw RuntimeError(error::pathAccess, RuntimeMessage::cannotRead, {formPath});
    }
    LARGE_INTEGER size{};
    if (GetFileType(file.value) != FILE_TYPE_DISK || !GetFileSizeEx(file.value, &size))
        throw RuntimeError(error::pathAccess, RuntimeMessage::notAFile, {formPath});
    if (size.QuadPart < 0 || static_cast<std::uint64_t>(size.QuadPart) > limit)
        throw RuntimeError(error::pathAccess, RuntimeMessage::fileLargerThan, {formPath, std::to_string(limit)});
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!ReadFile(file.value, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr))
            throw RuntimeError(error::pathAccess, RuntimeMessage::cannotRead, {formPath});
        if (got == 0) throw RuntimeError(error::pathAccess, RuntimeMessage::fileEndedWhileRead, {formPath});
        done += got;
    }
    return bytes;
}

void Win32System::logError(const std::string& title, const std::string& text) {
    // A windowed program has no console; when it was started from one, or with its error output
    // sent somewhere, the message goes there as UTF-8, as on other systems.
    const std::string line = title + ": " + text + "\n";
    HANDLE output = GetStdHandle(STD_ERROR_HANDLE);
    DWORD written = 0;
    if (output && output != INVALID_HANDLE_VALUE) {
        WriteFile(output, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
    OutputDebugStringW(widen(line).c_str());
}

}  // namespace rt::win32

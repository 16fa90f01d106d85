#include "runtime/win32/system_library.h"

#include <vector>

namespace rt::win32 {

namespace {

std::wstring systemFolder() {
    std::vector<wchar_t> folder(MAX_PATH);
    for (;;) {
        const UINT length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
        if (length == 0) return {};
        if (length < folder.size()) return std::wstring(folder.data(), length);
        folder.resize(length);
    }
}

}  // namespace

std::wstring systemLibraryPath(const std::wstring& systemFolder, const std::wstring& name) {
    if (systemFolder.empty()) return {};
    const bool endsInSeparator = systemFolder.back() == L'\\' || systemFolder.back() == L'/';
    return systemFolder + (endsInSeparator ? L"" : L"\\") + name;
}

bool restrictLibrarySearchToSystem() {
    // Looked up by name: kernel32 is always loaded, and the function is missing on Windows 7 without
    // KB2533623.
    using SetDefaultDllDirectoriesFunction = BOOL WINAPI(DWORD);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto* setDefaultDirectories = kernel ? reinterpret_cast<SetDefaultDllDirectoriesFunction*>(reinterpret_cast<void*>(
                                               GetProcAddress(kernel, "SetDefaultDllDirectories")))
                                         : nullptr;
    if (setDefaultDirectories && setDefaultDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return true;
    SetDllDirectoryW(L"");
    return false;
}

bool systemHasLibrarySearchFlags() {
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    return kernel && GetProcAddress(kernel, "AddDllDirectory");
}

DWORD systemLibraryLoadFlags(bool hasLibrarySearchFlags) {
    return hasLibrarySearchFlags ? LOAD_LIBRARY_SEARCH_SYSTEM32 : LOAD_WITH_ALTERED_SEARCH_PATH;
}

SystemLibrary::SystemLibrary(const wchar_t* name) : SystemLibrary(systemFolder(), name) {}

SystemLibrary::SystemLibrary(const std::wstring& folder, const wchar_t* name) {
    const std::wstring path = systemLibraryPath(folder, name);
    if (path.empty()) return;
    // Asked once: the answer cannot change while the program runs.
    static const DWORD flags = systemLibraryLoadFlags(systemHasLibrarySearchFlags());
    module_ = LoadLibraryExW(path.c_str(), nullptr, flags);
}

SystemLibrary::~SystemLibrary() {
    if (module_) FreeLibrary(module_);
}

}  // namespace rt::win32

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
    constexpr DWORD searchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto* setDefaultDirectories = kernel ? reinterpret_cast<SetDefaultDllDirectoriesFunction*>(reinterpret_cast<void*>(
                                               GetProcAddress(kernel, "SetDefaultDllDirectories")))
                                         : nullptr;
    if (setDefaultDirectories && setDefaultDirectories(searchSystem32)) return true;
    SetDllDirectoryW(L"");
    return false;
}

SystemLibrary::SystemLibrary(const wchar_t* name) {
    const std::wstring path = systemLibraryPath(systemFolder(), name);
    if (path.empty()) return;
    // With a full path, LOAD_WITH_ALTERED_SEARCH_PATH looks for the DLL's own dependencies beside it,
    // in the system folder, rather than beside the program.
    module_ = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

SystemLibrary::~SystemLibrary() {
    if (module_) FreeLibrary(module_);
}

}  // namespace rt::win32

#pragma once

#include <windows.h>

#include <string>

namespace rt::win32 {

// Windows looks for a DLL that is not one of its KnownDLLs in the program's own folder first. The
// program runs from a disc, or from a copy of one in Downloads beside whatever else is there, so
// every such DLL is loaded at run time, by its full path in the system folder, and never by name.

// Where the system's own copy of `name` is: the system folder (System32, which the system redirects
// to SysWOW64 for a 32-bit program on 64-bit Windows) joined with the name.
std::wstring systemLibraryPath(const std::wstring& systemFolder, const std::wstring& name);

// Keeps the program folder and the working folder out of every later search for a DLL, including the
// ones the system's own DLLs make for theirs: SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)
// where the system has it (Windows 8, and 7 with KB2533623), looked up at run time since an older
// Windows 7 lacks it; there, SetDllDirectory("") at least takes the working folder out. Returns
// whether the search is restricted to the system folder.
bool restrictLibrarySearchToSystem();

// Whether LoadLibraryEx takes the LOAD_LIBRARY_SEARCH_* flags: Windows 8 and later, and Windows 7
// with KB2533623. As Microsoft documents, the system has them exactly where kernel32 exports
// AddDllDirectory.
bool systemHasLibrarySearchFlags();

// How a system DLL is loaded by its full path, so that the DLLs it depends on come from the system
// folder too. Where the system has the search flags, LOAD_LIBRARY_SEARCH_SYSTEM32 looks for them
// in the system folder alone (which is also the DLL's own folder, so LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR
// would add nothing). Elsewhere LOAD_WITH_ALTERED_SEARCH_PATH is the best there is: it looks beside
// the DLL, in the system folder, before the working folder and PATH; restrictLibrarySearchToSystem
// has at least taken the working folder out of that.
DWORD systemLibraryLoadFlags(bool hasLibrarySearchFlags);

// A system DLL loaded by full path for as long as this lives. An empty one (the DLL is missing, as
// Media Foundation is on Windows N without its feature pack) says so through loaded(); callers
// then do without what it provides.
class SystemLibrary {
public:
    explicit SystemLibrary(const wchar_t* name);
    // The DLL `name` in `folder`, loaded as a system DLL is: tests stand a folder of their own in for
    // the system's.
    SystemLibrary(const std::wstring& folder, const wchar_t* name);
    ~SystemLibrary();
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    bool loaded() const { return module_ != nullptr; }

    // Sets `function` to the named function of the DLL, or to null when the DLL or the function is
    // missing; returns whether it was found.
    template <class FunctionPointer>
    bool find(FunctionPointer& function, const char* name) const {
        function = module_ ? reinterpret_cast<FunctionPointer>(reinterpret_cast<void*>(GetProcAddress(module_, name)))
                           : nullptr;
        return function != nullptr;
    }

private:
    HMODULE module_ = nullptr;
};

}  // namespace rt::win32

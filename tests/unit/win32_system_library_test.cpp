// The system DLLs the Windows program loads at run time, and the DLLs they depend on, come from the
// system folder alone: a DLL planted in the working folder or on PATH never loads in their place.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "runtime/win32/system_library.h"

namespace {

namespace fs = std::filesystem;
using rt::win32::SystemLibrary;
using rt::win32::systemLibraryLoadFlags;

// Where the search flags exist they keep a dependency in the system folder; only a Windows 7
// without KB2533623 falls back to the search beside the DLL.
TEST(Win32SystemLibraryFlags, SearchTheSystemFolderAloneWhereTheSystemCan) {
    struct Case {
        bool hasLibrarySearchFlags;
        DWORD flags;
    };
    for (const Case c : {Case{true, LOAD_LIBRARY_SEARCH_SYSTEM32}, Case{false, LOAD_WITH_ALTERED_SEARCH_PATH}}) {
        EXPECT_EQ(systemLibraryLoadFlags(c.hasLibrarySearchFlags), c.flags) << c.hasLibrarySearchFlags;
    }
}

fs::path testFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(std::wstring(path, length)).parent_path();
}

// Puts back the working folder and PATH as they were.
class SearchPlaces {
public:
    SearchPlaces() : folder_(fs::current_path()) {
        std::wstring path(32767, L'\0');
        path.resize(GetEnvironmentVariableW(L"PATH", path.data(), static_cast<DWORD>(path.size())));
        path_ = path;
    }
    ~SearchPlaces() {
        fs::current_path(folder_);
        SetEnvironmentVariableW(L"PATH", path_.c_str());
    }
    SearchPlaces(const SearchPlaces&) = delete;
    SearchPlaces& operator=(const SearchPlaces&) = delete;
    void prependToPath(const fs::path& folder) const {
        SetEnvironmentVariableW(L"PATH", (folder.wstring() + L";" + path_).c_str());
    }

private:
    fs::path folder_;
    std::wstring path_;
};

class Win32SystemLibraryDependency : public testing::TestWithParam<bool> {};

TEST_P(Win32SystemLibraryDependency, PlantedInTheWorkingFolderOrOnPathNeverLoads) {
    const bool onPath = GetParam();
    const fs::path built = testFolder() / "library_search";
    const fs::path root = fs::temp_directory_path() / ("system library " + std::to_string(GetCurrentProcessId()) +
                                                       (onPath ? " path" : " working folder"));
    const fs::path system = root / "system";
    const fs::path planted = root / "planted";
    std::error_code ignored;
    fs::remove_all(root, ignored);  // what an earlier run of the same process number left
    fs::create_directories(system);
    fs::create_directories(planted);
    fs::copy_file(built / "dependent_library.dll", system / "dependent_library.dll");
    fs::copy_file(built / "planted_dependency.dll", planted / "planted_dependency.dll");
    {
        const SearchPlaces places;
        if (onPath) {
            places.prependToPath(planted);
        } else {
            fs::current_path(planted);
        }
        {
            const SystemLibrary library(system.wstring(), L"dependent_library.dll");
            EXPECT_EQ(GetModuleHandleW(L"planted_dependency.dll"), nullptr) << "the planted DLL was loaded";
            EXPECT_FALSE(library.loaded()) << "a DLL whose dependency is not in the system folder loaded";
        }
        // The plant is where the search beside the DLL finds it, so the check above meant something.
        const HMODULE control =
            LoadLibraryExW((system / "dependent_library.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        EXPECT_NE(control, nullptr) << "the planted DLL is not where a search would find it";
        if (control) FreeLibrary(control);
    }
    EXPECT_EQ(GetModuleHandleW(L"planted_dependency.dll"), nullptr);
    fs::remove_all(root, ignored);
}

INSTANTIATE_TEST_SUITE_P(Places, Win32SystemLibraryDependency, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "OnPath" : "InTheWorkingFolder");
                         });

}  // namespace

// The Windows program's file names it before it runs: Explorer, Task Manager and the consent prompt
// read its version resource, and Explorer picks from its icon the image of the size it shows.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::wstring programFile() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return (fs::path(std::wstring(path, length)).parent_path() / DISCMENU_TEST_PROGRAM_FROM_TESTS).wstring();
}

std::wstring wide(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

class ProgramVersion : public testing::Test {
protected:
    void SetUp() override {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(programFile().c_str(), &ignored);
        ASSERT_NE(size, 0u) << "the program has no version resource";
        info_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(programFile().c_str(), 0, size, info_.data()));
    }

    // The value at `block` in the resource, or nothing when it is not there.
    const void* value(const std::wstring& block, UINT& length) {
        void* found = nullptr;
        if (!VerQueryValueW(info_.data(), block.c_str(), &found, &length)) return nullptr;
        return found;
    }

private:
    std::vector<char> info_;
};

// One table of texts, English in Unicode, as the translation names it; the same for every title.
TEST_F(ProgramVersion, NamesTheProductInEveryText) {
    UINT length = 0;
    const auto* translation = static_cast<const WORD*>(value(L"\\VarFileInfo\\Translation", length));
    ASSERT_TRUE(translation && length == 4) << "no translation";
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1200);
    struct Text {
        const wchar_t* name;
        std::wstring value;
    };
    for (const Text& text :
         {Text{L"FileDescription", L"Start-up program of a book's disc"}, Text{L"ProductName", L"discmenu"},
          Text{L"FileVersion", wide(DISCMENU_TEST_VERSION)}, Text{L"ProductVersion", wide(DISCMENU_TEST_VERSION)},
          Text{L"LegalCopyright", L"Copyright (C) the discmenu authors"}}) {
        const auto* found =
            static_cast<const wchar_t*>(value(std::wstring(L"\\StringFileInfo\\040904b0\\") + text.name, length));
        ASSERT_NE(found, nullptr) << "no " << fs::path(text.name).string();
        EXPECT_EQ(std::wstring(found), text.value) << fs::path(text.name).string();
    }
}

// The numbers Windows shows are the project's version, its missing parts 0.
TEST_F(ProgramVersion, NumbersAreTheProjectsVersion) {
    UINT length = 0;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value(L"\\", length));
    ASSERT_TRUE(fixed && length >= sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    std::wstring numbers;
    for (const DWORD part : {fixed->dwFileVersionMS, fixed->dwFileVersionLS}) {
        numbers += std::to_wstring(HIWORD(part)) + L"." + std::to_wstring(LOWORD(part)) + L".";
    }
    std::wstring expected = wide(DISCMENU_TEST_VERSION) + L".";
    while (std::count(expected.begin(), expected.end(), L'.') < 4) expected += L"0.";
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

// The program's file, read as resources only: nothing of it runs.
class ProgramResources {
public:
    ProgramResources()
        : module_(LoadLibraryExW(programFile().c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~ProgramResources() {
        if (module_) FreeLibrary(module_);
    }
    ProgramResources(const ProgramResources&) = delete;
    ProgramResources& operator=(const ProgramResources&) = delete;
    HMODULE module() const { return module_; }
    // The resource's bytes, empty when it is missing.
    std::string bytes(const wchar_t* type, const wchar_t* name) const {
        HRSRC found = FindResourceW(module_, name, type);
        HGLOBAL loaded = found ? LoadResource(module_, found) : nullptr;
        const void* data = loaded ? LockResource(loaded) : nullptr;
        if (!data) return {};
        return std::string(static_cast<const char*>(data), SizeofResource(module_, found));
    }

private:
    HMODULE module_;
};

#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// Explorer shows 16 pixels in lists, 32 and 48 in icon views and 256 in the largest; each size has
// an image of its own that the system decodes, the largest stored as PNG.
TEST(ProgramIcon, HasAnImageForEverySizeExplorerShows) {
    const ProgramResources program;
    ASSERT_NE(program.module(), nullptr);
    const std::string group = program.bytes(RT_GROUP_ICON, MAKEINTRESOURCEW(1));
    ASSERT_GE(group.size(), 6u) << "no icon";
    const WORD count = *reinterpret_cast<const WORD*>(group.data() + 4);
    ASSERT_EQ(group.size(), 6 + count * sizeof(GroupIconEntry));
    std::set<int> sizes;
    for (WORD i = 0; i < count; ++i) {
        GroupIconEntry entry;
        std::memcpy(&entry, group.data() + 6 + i * sizeof(GroupIconEntry), sizeof entry);
        sizes.insert(entry.width == 0 ? 256 : entry.width);
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 32, 48, 256}));

    for (const int size : {16, 32, 48, 256}) {
        const int id = LookupIconIdFromDirectoryEx(reinterpret_cast<BYTE*>(const_cast<char*>(group.data())), TRUE, size,
                                                   size, LR_DEFAULTCOLOR);
        std::string image = program.bytes(RT_ICON, MAKEINTRESOURCEW(id));
        ASSERT_FALSE(image.empty()) << size;
        EXPECT_EQ(image.starts_with("\x89PNG"), size == 256) << size;
        HICON icon = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(image.data()), static_cast<DWORD>(image.size()),
                                              TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(icon, nullptr) << "the " << size << "-pixel image does not decode";
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap{};
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, size);
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

}  // namespace

// The Windows program reads command.ini as the program on every platform does.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "runtime/win32/legacy_code_page.h"
#include "runtime/win32/text_input_file.h"
#include "runtime/win32/wide_text.h"
#include "tests/unit/item_cases.h"

namespace {

using rt::win32::narrow;
using rt::win32::widen;
using test::ItemCase;

// A folder of its own under the temporary folder, with blanks and Chinese in its name.
class TempFolder {
public:
    TempFolder() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        path_ = narrow(temp) + "光盘 items " + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count_);
        CreateDirectoryW(widen(path_).c_str(), nullptr);
    }
    ~TempFolder() {
        for (const std::string& file : files_) DeleteFileW(widen(file).c_str());
        RemoveDirectoryW(widen(path_).c_str());
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name, const std::string& contents) {
        const std::string path = path_ + "\\" + name;
        HANDLE file = CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr);
        CloseHandle(file);
        files_.push_back(path);
        return path;
    }

private:
    static inline int count_ = 0;
    std::string path_;
    std::vector<std::string> files_;
};

using test::Outcome;

Outcome readAsTheFormDoes(const std::string& path) { return test::readAsTheFormDoes<rt::win32::TextInputFile>(path); }

class FirstItem : public testing::TestWithParam<ItemCase> {};

TEST_P(FirstItem, ReadsAsOnEveryPlatform) {
    const ItemCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.file("command.ini", c.contents);

    const Outcome outcome = readAsTheFormDoes(path);

    EXPECT_EQ(outcome.item, c.error != 0 ? std::optional<std::string>() : c.decoded ? c.decoded : c.item);
    EXPECT_EQ(outcome.error, c.error) << outcome.errorText;
    if (c.error != 0) {
        EXPECT_NE(outcome.errorText.find(path), std::string::npos) << outcome.errorText;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstItem, testing::ValuesIn(test::itemCases),
                         [](const testing::TestParamInfo<ItemCase>& info) { return std::string(info.param.name); });

TEST(WindowsTextInputFile, OpeningErrorsNameTheFile) {
    TempFolder folder;
    const std::string missing = folder.path() + "\\command.ini";
    Outcome outcome = readAsTheFormDoes(missing);
    EXPECT_EQ(outcome.error, rt::error::fileNotFound);
    EXPECT_EQ(outcome.errorText, "File not found: " + missing);

    EXPECT_EQ(readAsTheFormDoes(folder.path() + "\\no-folder\\command.ini").error, rt::error::fileNotFound);

    outcome = readAsTheFormDoes(folder.path());
    EXPECT_EQ(outcome.error, rt::error::pathAccess);
    EXPECT_EQ(outcome.errorText, "Path/File access error: " + folder.path());
}

// A device never gives the program a line and could keep it waiting for ever.
TEST(WindowsTextInputFile, RefusesWhatIsNotAFileOnADisk) {
    const Outcome outcome = readAsTheFormDoes("\\\\.\\NUL");
    EXPECT_EQ(outcome.error, rt::error::pathAccess) << outcome.errorText;
}

struct CodePageCase {
    const char* iconvName;
    std::optional<unsigned> number;
};

TEST(WindowsCodePage, KnowsTheIconvNamesDiscsAreMadeFor) {
    const CodePageCase cases[] = {
        {"GB18030", 54936u},     {"gbk", 936u},           {"BIG5", 950u},          {"SHIFT_JIS", 932u},
        {"CP1250", 1250u},       {"WINDOWS-1251", 1251u}, {"EUC-KR", 949u},        {"KOI8-R", 20866u},
        {"UTF-7", std::nullopt}, {"CP", std::nullopt},    {"CP12x", std::nullopt}, {"", std::nullopt},
    };
    for (const CodePageCase& c : cases) EXPECT_EQ(rt::win32::windowsCodePage(c.iconvName), c.number) << c.iconvName;
}

}  // namespace

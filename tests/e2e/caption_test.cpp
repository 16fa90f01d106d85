// The windows' captions as the desktop reads them: task bars and switchers list _NET_WM_NAME, older window managers
// and tools read WM_NAME as the ICCCM has it. A publisher's caption, which may hold any character, must reach both
// whole, whatever the locale the program runs in.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "clips.h"
#include "e2e_test.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An en dash and an em dash, which Latin-1 lacks, Chinese, and a Latin-1 letter among them.
constexpr const char* dashedCaption = "Quorin – 光盘出版社 — café";

class CaptionTest : public E2eTest {
protected:
    // Brands the disc with the program's own menu and `caption` for the intro window, as a publisher does.
    ::testing::AssertionResult brandWithCaption(const std::string& caption) {
        const fs::path scratch = disc.folder().parent_path();
        const fs::path menu = scratch / "menu folder", programs = scratch / "programs";
        if (const ToolResult made = runTool({E2E_DISCMENU_KIT, "menu", menu.string()}); !made.ok())
            return ::testing::AssertionFailure() << "discmenu-kit menu: " << made.output;
        std::ifstream in(menu / "menu.txt", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t line = text.find("\ncaption = ");
        if (line == std::string::npos) return ::testing::AssertionFailure() << "menu.txt has no caption line";
        text.replace(line + 1, text.find('\n', line + 1) - line - 1, "caption = " + caption);
        std::ofstream(menu / "menu.txt", std::ios::binary | std::ios::trunc) << text;
        fs::create_directories(programs);
        fs::copy_file(programUnderTest().binary, programs / programUnderTest().fileName,
                      fs::copy_options::overwrite_existing);
        const ToolResult branded = runTool(
            {E2E_DISCMENU_KIT, "brand", menu.string(), disc.folder().string(), "--programs", programs.string()});
        if (!branded.ok()) return ::testing::AssertionFailure() << "discmenu-kit brand: " << branded.output;
        return ::testing::AssertionSuccess();
    }

    // Both names of the window hold `caption`: _NET_WM_NAME as its UTF-8 bytes, WM_NAME of type `wmNameType`, which
    // libX11 reads back as the caption in a UTF-8 locale, Chinese or not.
    ::testing::AssertionResult namedInBothWays(WindowId window, const std::string& caption,
                                               const std::string& wmNameType) {
        const std::optional<XDisplay::StoredText> net = display->storedText(window, "_NET_WM_NAME");
        if (!net || net->type != "UTF8_STRING" || net->bytes != caption)
            return ::testing::AssertionFailure()
                   << "_NET_WM_NAME is " << (net ? net->type + " \"" + net->bytes + "\"" : "missing");
        const std::optional<XDisplay::StoredText> name = display->storedText(window, "WM_NAME");
        if (!name || name->type != wmNameType)
            return ::testing::AssertionFailure()
                   << "WM_NAME is of type " << (name ? name->type : "none") << ", want " << wmNameType;
        for (const char* locale : {"C.UTF-8", "zh_CN.UTF-8"}) {
            const std::optional<std::string> read = display->nameAsXlibReadsIt(window, locale);
            if (read != caption)
                return ::testing::AssertionFailure()
                       << "libX11 in " << locale << " reads WM_NAME as \"" << read.value_or("(nothing)") << "\"";
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(CaptionTest, ACaptionWithDashesAndChineseReachesBothNamesOfTheIntroAndTheMenuKeepsItsOwn) {
    ASSERT_TRUE(brandWithCaption(dashedCaption));
    disc.putClip(clip({3, 640, 360}));
    disc.putCommandIni("explorer\r\n");
    startProgram();
    const std::optional<WindowId> intro = waitForViewable(dashedCaption);
    ASSERT_TRUE(intro) << "no intro window whose _NET_WM_NAME is the publisher's caption; standard error: "
                       << disc.programOutput();
    EXPECT_TRUE(namedInBothWays(*intro, dashedCaption, "COMPOUND_TEXT"));
    const std::optional<WindowId> menu = waitForViewable(menuTitle, 20s);
    ASSERT_TRUE(menu) << "the menu never appeared";
    EXPECT_TRUE(namedInBothWays(*menu, menuTitle, "STRING"));
}

}  // namespace
}  // namespace e2e

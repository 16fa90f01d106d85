// The kit speaks the publisher's language: Chinese on a Chinese desktop with the same exit status,
// from one table per language that says everything the other does with the same values.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "kit/kit_messages.h"
#include "kit_fixture.h"

namespace kit_test {
namespace {

// Only LANG decides, whatever the test's own environment holds.
const std::vector<std::string> chineseDesktop{"LANG=zh_CN.UTF-8", "LC_ALL=", "LC_MESSAGES=", "LANGUAGE="};
const std::vector<std::string> englishDesktop{"LANG=en_US.UTF-8", "LC_ALL=", "LC_MESSAGES=", "LANGUAGE="};

TEST(KitLanguage, TablesHoldEveryMessageOnceWithTheSamePlaceholders) {
    for (rt::Language language : {rt::Language::english, rt::Language::simplifiedChinese}) {
        std::set<kit::KitMessage> seen;
        for (const auto& entry : kit::kitMessageTable(language)) EXPECT_TRUE(seen.insert(entry.key).second);
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(kit::KitMessage::count));
    }
    for (int key = 0; key < static_cast<int>(kit::KitMessage::count); ++key) {
        const auto message = static_cast<kit::KitMessage>(key);
        const std::string_view english = rt::textOf(kit::kitMessageTable(rt::Language::english), message);
        const std::string_view chinese = rt::textOf(kit::kitMessageTable(rt::Language::simplifiedChinese), message);
        EXPECT_EQ(rt::placeholdersOf(english), rt::placeholdersOf(chinese)) << english;
    }
}

TEST(KitLanguage, RefusesAnUnknownCommandInChineseWithTheSameStatus) {
    const DiscFolder disc;
    const KitRun chinese = runKit({"inspect", disc.folder().string()}, chineseDesktop);
    const KitRun english = runKit({"inspect", disc.folder().string()}, englishDesktop);
    EXPECT_EQ(chinese.status, 2);
    EXPECT_EQ(chinese.status, english.status);
    EXPECT_NE(chinese.output.find("discmenu-kit: 未知的命令 inspect"), std::string::npos) << chinese.output;
    EXPECT_NE(chinese.output.find("用法：discmenu-kit menu"), std::string::npos) << chinese.output;
    EXPECT_NE(english.output.find("discmenu-kit: unknown command inspect"), std::string::npos) << english.output;
}

TEST(KitLanguage, ChecksAFolderInChineseWithTheSameStatus) {
    const DiscFolder disc;
    disc.makeGood();
    const KitRun chinese = runKit({"check", disc.folder().string()}, chineseDesktop);
    const KitRun english = runKit({"check", disc.folder().string()}, englishDesktop);
    EXPECT_EQ(chinese.status, english.status) << chinese.output;
    EXPECT_NE(chinese.output.find("正在检查 " + disc.folder().string()), std::string::npos) << chinese.output;
}

// A faulty disc checked on each desktop: the same findings and exit status, in each language's words.
TEST(KitLanguage, ReportsFindingsInChineseWithTheSameStatus) {
    const struct {
        const char* name;
        void (*change)(const DiscFolder&);
        int status;
        std::string chinese;
        std::string english;
    } cases[] = {
        {"no command.ini", [](const DiscFolder& disc) { disc.remove("command.ini"); }, 1,
         "错误    command.ini: 缺失：菜单的第一个按钮和每个按键都会显示错误",
         "error   command.ini: missing: the menu's first button and every key show an error"},
        {"no intro", [](const DiscFolder& disc) { disc.remove("velk.avi"); }, 0,
         "警告    片头: velk.avi 缺失：菜单会立即出现，没有片头",
         "warning intro: velk.avi is missing: the menu comes at once, with no intro"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DiscFolder disc;
        disc.makeGood();
        c.change(disc);
        const KitRun chinese = runKit({"check", disc.folder().string()}, chineseDesktop);
        const KitRun english = runKit({"check", disc.folder().string()}, englishDesktop);
        EXPECT_EQ(chinese.status, c.status) << chinese.output;
        EXPECT_EQ(english.status, c.status) << english.output;
        EXPECT_NE(chinese.output.find(c.chinese), std::string::npos) << chinese.output;
        EXPECT_NE(english.output.find(c.english), std::string::npos) << english.output;
        const std::string summary =
            c.status == 0 ? "0 个错误，1 个警告：读者不会遇到错误" : "1 个错误，0 个警告：读者会遇到错误";
        EXPECT_NE(chinese.output.find(summary), std::string::npos) << chinese.output;
    }
}

// The Windows program's signature is judged in the same words on each desktop: an unsigned
// discmenu.exe is a warning, and the check still passes.
TEST(KitLanguage, ReportsAnUnsignedWindowsProgramInChineseWithTheSameStatus) {
    const DiscFolder disc;
    disc.makeGood();
    disc.windowsProgram("discmenu.exe");
    const KitRun chinese = runKit({"check", disc.folder().string()}, chineseDesktop);
    const KitRun english = runKit({"check", disc.folder().string()}, englishDesktop);
    EXPECT_EQ(chinese.status, 0) << chinese.output;
    EXPECT_EQ(english.status, 0) << english.output;
    EXPECT_NE(chinese.output.find("Windows 签名: discmenu.exe 没有签名：从网上下载光盘的读者会看到“Windows "
                                  "已保护你的电脑”，智能应用控制也会阻止它；请用 discmenu-kit sign 为它签名"),
              std::string::npos)
        << chinese.output;
    EXPECT_NE(english.output.find("Windows signature: discmenu.exe is not signed: readers who download the disc meet"),
              std::string::npos)
        << english.output;
    EXPECT_EQ(chinese.output.find("is not signed"), std::string::npos) << chinese.output;
}

// brand refuses a menu folder missing a picture in the publisher's words, with the same status.
TEST(KitLanguage, RefusesAMenuFolderMissingAPictureInChineseWithTheSameStatus) {
    const DiscFolder disc;
    disc.makeGood();
    const std::filesystem::path menu = disc.root() / "menu folder";
    const KitRun started = runKit({"menu", menu.string()}, englishDesktop);
    ASSERT_EQ(started.status, 0) << started.output;
    for (const char* extension : {".jpg", ".png", ".bmp"})
        std::filesystem::remove(menu / ("button03" + std::string(extension)));
    const std::vector<std::string> brand{"brand", menu.string(), disc.folder().string(), "--programs",
                                         (disc.root() / "programs").string()};
    const KitRun chinese = runKit(brand, chineseDesktop);
    const KitRun english = runKit(brand, englishDesktop);
    EXPECT_EQ(english.status, 1) << english.output;
    EXPECT_EQ(chinese.status, english.status) << chinese.output;
    EXPECT_NE(english.output.find("discmenu-kit: button03.jpg, .png or .bmp is missing from " + menu.string()),
              std::string::npos)
        << english.output;
    EXPECT_NE(chinese.output.find("discmenu-kit: " + menu.string() + " 中缺少 button03.jpg、.png 或 .bmp"),
              std::string::npos)
        << chinese.output;
}

}  // namespace
}  // namespace kit_test

// The kit speaks the publisher's language: Chinese on a Chinese desktop with the same exit status,
// from one table per language that says everything the other does with the same values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "kit/messages/kit_messages.h"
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

// menu tells, in the publisher's language, that the doubles are optional: in what it prints and in
// the menu.txt it writes, whose comments menu.txt's reader passes over.
TEST(KitLanguage, MenuSaysInChineseThatTheDoublesAreOptional) {
    namespace fs = std::filesystem;
    const DiscFolder disc;
    const fs::path menu = disc.root() / "menu folder";
    const KitRun started = runKit({"menu", menu.string()}, chineseDesktop);
    ASSERT_EQ(started.status, 0) << started.output;
    EXPECT_NE(
        started.output.find("名称带 _2x 的图片是同一图片的两倍尺寸版本，供缩放 150% 及以上的桌面使用；每一张都可以"
                            "不要：没有时，由它的原图放大后显示"),
        std::string::npos)
        << started.output;
    const std::string text = readAll(menu / "menu.txt");
    EXPECT_NE(text.find("; 在缩放 150% 及以上的桌面上显示。每一张都可以不要：没有时，由它的原图放大后显示。\n"),
              std::string::npos)
        << text;
    const KitRun previewed = runKit({"preview", menu.string(), "-o", (disc.root() / "preview").string()});
    EXPECT_EQ(previewed.status, 0) << previewed.output;
}

// What menu, preview, brand and image refuse, and what they warn of, they say in the publisher's
// words, with the same status: the menu's own reason for not showing in them too, and paths and the
// system's reasons as they are.
TEST(KitLanguage, RefusesAMenuFolderInChineseWithTheSameStatus) {
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        // Spoils the menu folder started beside the disc, and gives the command that meets it.
        std::vector<std::string> (*command)(const DiscFolder& disc, const fs::path& menu, const fs::path& preview);
        int status;
        // What each language says, after "discmenu-kit: ": {0} is the menu folder, {1} the preview's,
        // {2} a path nothing is at.
        std::string english;
        std::string chinese;
    } cases[] = {
        {"brand, a picture missing",
         [](const DiscFolder& disc, const fs::path& menu, const fs::path&) {
             for (const char* extension : {".jpg", ".png", ".bmp"})
                 fs::remove(menu / ("button03" + std::string(extension)));
             return std::vector<std::string>{"brand", menu.string(), disc.folder().string(), "--programs",
                                             (disc.root() / "programs").string()};
         },
         1, "button03.jpg, .png or .bmp is missing from {0}", "{0} 中缺少 button03.jpg、.png 或 .bmp"},
        {"brand, an icon that is no picture",
         [](const DiscFolder& disc, const fs::path& menu, const fs::path&) {
             for (const char* extension : {".jpg", ".png", ".bmp"})
                 fs::remove(menu / ("icon" + std::string(extension)));
             std::ofstream(menu / "icon.png") << "no picture";
             return std::vector<std::string>{"brand", menu.string(), disc.folder().string(), "--programs",
                                             (disc.root() / "programs").string()};
         },
         1, "the icon is not a picture", "图标不是图片"},
        {"menu, into a folder that is not empty",
         [](const DiscFolder&, const fs::path& menu, const fs::path&) {
             return std::vector<std::string>{"menu", menu.string()};
         },
         1, "{0} is already there and not an empty folder: choose a new one",
         "{0} 已经存在，且不是空文件夹：请另选一个"},
        {"preview, a button of the close button's size",
         [](const DiscFolder&, const fs::path& menu, const fs::path& preview) {
             fs::copy_file(menu / "button09.png", menu / "button03.png", fs::copy_options::overwrite_existing);
             return std::vector<std::string>{"preview", menu.string(), "-o", preview.string()};
         },
         1, "button03 is 90 × 22 pixels; it must be 212 × 33", "button03 为 90 × 22 像素；必须是 212 × 33"},
        {"brand, a picture saved as GIF",
         [](const DiscFolder& disc, const fs::path& menu, const fs::path&) {
             fs::remove(menu / "button03.png");
             std::ofstream(menu / "Button03.GIF") << "GIF89a\x1e\0\x1e\0\0\0\0;";
             return std::vector<std::string>{"brand", menu.string(), disc.folder().string(), "--programs",
                                             (disc.root() / "programs").string()};
         },
         1,
         "Button03.GIF is a GIF picture; the programs show only JPEG, PNG and BMP pictures: save it as PNG, or as "
         "JPEG for a photograph",
         "Button03.GIF 是 GIF 图片；程序只显示 JPEG、PNG 和 BMP 图片：请另存为 PNG，照片可存为 JPEG"},
        {"brand, a file of that name that is no picture",
         [](const DiscFolder& disc, const fs::path& menu, const fs::path&) {
             fs::remove(menu / "button03.png");
             std::ofstream(menu / "button03.doc") << "a note";
             return std::vector<std::string>{"brand", menu.string(), disc.folder().string(), "--programs",
                                             (disc.root() / "programs").string()};
         },
         1,
         "button03.doc is not a picture the programs show; they show JPEG, PNG and BMP pictures: save it as PNG, or "
         "as JPEG for a photograph",
         "button03.doc 不是程序能显示的图片；程序显示 JPEG、PNG 和 BMP 图片：请另存为 PNG，照片可存为 JPEG"},
        {"preview, two names differing only in case",
         [](const DiscFolder&, const fs::path& menu, const fs::path& preview) {
             fs::copy_file(menu / "button03.png", menu / "BUTTON03.PNG");
             return std::vector<std::string>{"preview", menu.string(), "-o", preview.string()};
         },
         1, "BUTTON03.PNG and button03.png in {0} differ only in case, which a disc does not tell apart; keep one",
         "{0} 中的 BUTTON03.PNG 和 button03.png 只有大小写不同，光盘无法区分这样的名称；请只保留一个"},
        {"preview, a picture replaced beside its double",
         [](const DiscFolder&, const fs::path& menu, const fs::path& preview) {
             fs::copy_file(menu / "button02.png", menu / "button01.png", fs::copy_options::overwrite_existing);
             return std::vector<std::string>{"preview", menu.string(), "-o", preview.string()};
         },
         0,
         "warning: button01_2x.png does not show the same picture as button01.png: desktops scaled 150 % and more "
         "show button01_2x.png in its place; draw it anew from button01.png at twice the size, or remove it and "
         "button01.png is drawn larger",
         "警告：button01_2x.png 与 button01.png 显示的不是同一张图片：缩放 150% 及以上的桌面会用 button01_2x.png "
         "代替它显示；请按 button01.png 以两倍尺寸重新绘制，或删除 button01_2x.png，届时由 button01.png 放大显示"},
        {"preview, into a file",
         [](const DiscFolder&, const fs::path& menu, const fs::path& preview) {
             std::ofstream(preview) << "in the way";
             return std::vector<std::string>{"preview", menu.string(), "-o", preview.string()};
         },
         1, "cannot make the folder {1}: ", "无法建立文件夹 {1}："},
        {"image, of a disc folder that is not there",
         [](const DiscFolder& disc, const fs::path&, const fs::path&) {
             return std::vector<std::string>{"image", (disc.root() / "nothing here").string(), "-o",
                                             (disc.root() / "disc.iso").string()};
         },
         2, "no folder {2}: ", "没有文件夹 {2}："},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DiscFolder disc;
        disc.makeGood();
        const fs::path menu = disc.root() / "menu folder";
        const fs::path preview = disc.root() / "preview";
        const KitRun started = runKit({"menu", menu.string()}, englishDesktop);
        ASSERT_EQ(started.status, 0) << started.output;
        const std::vector<std::string> command = c.command(disc, menu, preview);
        const KitRun chinese = runKit(command, chineseDesktop);
        const KitRun english = runKit(command, englishDesktop);
        EXPECT_EQ(english.status, c.status) << english.output;
        EXPECT_EQ(chinese.status, english.status) << chinese.output;
        const std::string paths[] = {menu.string(), preview.string(), (disc.root() / "nothing here").string()};
        EXPECT_NE(english.output.find("discmenu-kit: " + rt::fillPlaceholders(c.english, paths)), std::string::npos)
            << english.output;
        EXPECT_NE(chinese.output.find("discmenu-kit: " + rt::fillPlaceholders(c.chinese, paths)), std::string::npos)
            << chinese.output;
    }
}

}  // namespace
}  // namespace kit_test

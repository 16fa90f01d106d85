// The kit speaks the publisher's language: Chinese on a Chinese desktop with the same exit status,
// from one table per language that says everything the other does with the same values.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kit_test

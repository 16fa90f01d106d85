// The reader's language: how it is chosen from the system's settings, that each language's table
// says everything the other does with the same values, and that errors and the error box speak it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "runtime/error_box/error_box_layout.h"
#include "runtime/language.h"
#include "runtime/runtime_error.h"
#include "runtime/text/box_text_renderer.h"
#include "runtime/text/runtime_messages.h"
#include "test_support.h"

namespace {

using rt::Language;
constexpr Language english = Language::english, chinese = Language::simplifiedChinese;

// --- The language from POSIX locale variables ---

struct LocaleCase {
    const char* name;
    rt::LocaleVariables variables;
    Language expected;
};

class LanguageFromLocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LanguageFromLocaleTest, FollowsGettextsOrderOfPrecedence) {
    EXPECT_EQ(rt::languageFromLocale(GetParam().variables), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageFromLocaleTest,
    ::testing::Values(
        LocaleCase{"nothingSet", {}, english}, LocaleCase{"langChina", {.lang = "zh_CN.UTF-8"}, chinese},
        LocaleCase{"langSingapore", {.lang = "zh_SG.GB2312"}, chinese},
        LocaleCase{"langChineseAlone", {.lang = "zh"}, chinese},
        LocaleCase{"langSimplifiedScript", {.lang = "zh_Hans"}, chinese},
        LocaleCase{"langWithModifier", {.lang = "zh_CN.GB18030@stroke"}, chinese},
        LocaleCase{"langTaiwan", {.lang = "zh_TW.UTF-8"}, english},
        LocaleCase{"langHongKong", {.lang = "zh_HK.Big5-HKSCS"}, english},
        LocaleCase{"langTraditionalScript", {.lang = "zh-Hant-CN"}, english},
        LocaleCase{"langGerman", {.lang = "de_DE.UTF-8"}, english},
        LocaleCase{"lcAllBeforeLang", {.lcAll = "en_US.UTF-8", .lang = "zh_CN.UTF-8"}, english},
        LocaleCase{"lcAllChinese", {.lcAll = "zh_CN.UTF-8", .lang = "en_US.UTF-8"}, chinese},
        LocaleCase{"lcMessagesBeforeLang", {.lcMessages = "zh_CN.UTF-8", .lang = "en_GB.UTF-8"}, chinese},
        LocaleCase{"emptyLcAllIsUnset", {.lcAll = "", .lang = "zh_CN.UTF-8"}, chinese},
        LocaleCase{"languageListFirst", {.lang = "en_US.UTF-8", .language = "zh_CN:en"}, chinese},
        LocaleCase{"languageListFirstEntryOnly", {.lang = "zh_CN.UTF-8", .language = "en:zh_CN"}, english},
        LocaleCase{"languageListSkipsEmptyEntries", {.lang = "en_US.UTF-8", .language = "::zh"}, chinese},
        LocaleCase{"languageIgnoredInC", {.lang = "C", .language = "zh_CN"}, english},
        LocaleCase{"languageIgnoredInCUtf8", {.lcAll = "C.UTF-8", .language = "zh_CN"}, english},
        LocaleCase{"languageIgnoredInPosix", {.lcAll = "POSIX", .lang = "zh_CN.UTF-8", .language = "zh_CN"}, english},
        LocaleCase{"languageIgnoredWithoutLocale", {.language = "zh_CN"}, english}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The language from a Windows language identifier ---

TEST(LanguageFromWindows, ChineseInSimplifiedCharactersOnly) {
    const struct {
        std::uint16_t id;
        Language expected;
    } cases[] = {{0x0804, chinese}, {0x1004, chinese}, {0x0004, chinese}, {0x7804, chinese},
                 {0x0404, english}, {0x0C04, english}, {0x1404, english}, {0x7C04, english},
                 {0x0409, english}, {0x0411, english}, {0x0000, english}};
    for (const auto& c : cases) EXPECT_EQ(rt::languageFromWindowsLanguageId(c.id), c.expected) << std::hex << c.id;
}

// --- The tables ---

TEST(RuntimeMessages, EachLanguageHasEveryMessageOnceWithTheSamePlaceholders) {
    for (Language language : {english, chinese}) {
        std::set<rt::RuntimeMessage> seen;
        for (const auto& entry : rt::runtimeMessageTable(language)) {
            EXPECT_TRUE(seen.insert(entry.key).second) << "twice: " << static_cast<int>(entry.key);
            EXPECT_FALSE(entry.text.empty()) << static_cast<int>(entry.key);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(rt::RuntimeMessage::count));
    }
    for (int key = 0; key < static_cast<int>(rt::RuntimeMessage::count); ++key) {
        const auto message = static_cast<rt::RuntimeMessage>(key);
        const std::string_view inEnglish = rt::textOf(rt::runtimeMessageTable(english), message);
        const std::string_view inChinese = rt::textOf(rt::runtimeMessageTable(chinese), message);
        EXPECT_EQ(rt::placeholdersOf(inEnglish), rt::placeholdersOf(inChinese)) << inEnglish << " / " << inChinese;
        EXPECT_NE(inEnglish, inChinese) << "not translated: " << inEnglish;
    }
}

TEST(MessageText, ValuesAreInsertedAsTheyAreAndNeverReadAsPlaceholders) {
    const std::string values[] = {"/disc/{1}%s%n.ini", "x"};
    EXPECT_EQ(rt::fillPlaceholders("File {0} ({1}) {2} {", values), "File /disc/{1}%s%n.ini (x) {2} {");
    EXPECT_EQ(rt::placeholdersOf("{0} and {1}, {0} again, {x} {12"), (std::set<int>{0, 1}));
}

// --- Errors and the error box in the reader's language ---

TEST(RuntimeMessages, AnErrorSaysItsTextInEitherLanguageWithItsValuesUnchanged) {
    const rt::RuntimeError error(rt::error::invalidArgument, rt::RuntimeMessage::itemInNeitherEncoding,
                                 {"/光盘/command.ini", "GB18030"});
    EXPECT_EQ(error.number(), rt::error::invalidArgument);
    EXPECT_STREQ(error.what(),
                 "Invalid procedure call or argument: /光盘/command.ini holds text in neither UTF-8 nor "
                 "GB18030");
    EXPECT_EQ(error.text(english), error.what());
    EXPECT_EQ(error.text(chinese), "无效的过程调用或参数：/光盘/command.ini 中的文本既不是 UTF-8 也不是 GB18030");
}

TEST(RuntimeMessages, TheErrorBoxSpeaksTheLanguageTheApplicationWasGiven) {
    rt::headless::HeadlessBackend backend;
    rt::headless::HeadlessSystem system;
    rt::Application app(backend, system);
    app.setLanguage(chinese);
    app.post([] { throw rt::RuntimeError(53, rt::RuntimeMessage::fileNotFound, {"/disc/command.ini"}); });
    test::pump(app, backend);
    ASSERT_NE(app.errorBox(), nullptr);
    EXPECT_EQ(app.errorBox()->message(), "运行时错误 '53':\n\n文件未找到：/disc/command.ini");
    EXPECT_EQ(app.errorBox()->okLabel(), "确定");
    EXPECT_EQ(app.errorBox()->title(), "discmenu");
    ASSERT_EQ(system.errors.size(), 1u);
    EXPECT_EQ(system.errors[0], app.errorBox()->message()) << "the error output says what the box says";
}

}  // namespace

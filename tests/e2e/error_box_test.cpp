// The error box on a desktop that has no X core fonts, from a disc whose folder name holds Chinese
// characters and blanks: it must come up, show its text in the desktop's own fonts, close on
// Enter with a failure status, and give way at once to SIGTERM.
#include <signal.h>
#include <sys/wait.h>

#include <thread>

#include "e2e_test.h"
#include "private_xvfb.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Dark to the eye: the box's text is black on white, and anti-aliased edges are greys.
bool dark(std::uint32_t colour) {
    return ((colour >> 16) & 0xFF) < 0x60 && ((colour >> 8) & 0xFF) < 0x60 && (colour & 0xFF) < 0x60;
}

class ErrorBoxTest : public E2eTest {
protected:
    // A server with only the built-in cursor and fixed fonts, as a fresh desktop may have.
    PrivateXvfb server{1024, 768, {"-fp", "built-ins"}};
    XDisplay screen{server.name().c_str()};

    void TearDown() override {
        // The program must be gone before its server is.
        E2eTest::TearDown();
        if (program) program->kill();
    }

    std::optional<WindowId> viewable(const std::string& title) {
        std::optional<WindowId> found;
        waitUntil([&] {
            for (WindowId window : screen.windowsTitled(title, program->pid())) {
                if (screen.viewable(window)) found = window;
            }
            return found.has_value();
        });
        return found;
    }

    // Starts the disc's program with no command.ini and releases a key on its menu, which
    // starts the disc's content and so fails; returns the error box and what it shows. `lang`,
    // when given, is the program's only locale variable.
    std::optional<std::pair<WindowId, Image>> errorBoxForMissingCommandIni(const std::string& lang = {}) {
        program = lang.empty() ? disc.start(server.name())
                               : disc.start(Disc::StartOptions{.display = server.name(),
                                                               .env = {{"LANG", lang}},
                                                               .unset = {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}});
        const std::optional<WindowId> menu = viewable(menuTitle);
        EXPECT_TRUE(menu) << "the menu never appeared";
        if (!menu) return std::nullopt;
        screen.focus(*menu);
        screen.pressKey("a");
        const std::optional<WindowId> box = viewable(errorTitle);
        EXPECT_TRUE(box) << "no error box came up: " << disc.programOutput();
        if (!box) return std::nullopt;
        // Give the program a moment to draw what it mapped.
        std::this_thread::sleep_for(300ms);
        const std::optional<Image> shown = screen.capture(*box);
        EXPECT_TRUE(shown);
        if (!shown) return std::nullopt;
        return std::pair{*box, *shown};
    }
};

TEST_F(ErrorBoxTest, ShowsItsTextWithoutCoreFontsAndEndsWithFailureOnEnter) {
    disc.rename("光盘 资料 DISC");
    const auto first = errorBoxForMissingCommandIni();
    ASSERT_TRUE(first);
    const auto& [box, shown] = *first;
    EXPECT_TRUE(program->running()) << "the program did not wait for the reader";
    // The message lies below the title bar and above the button band: text means dark pixels.
    long darkPixels = 0;
    for (int y = 40; y < shown.height - 50; ++y) {
        for (int x = 0; x < shown.width; ++x) darkPixels += dark(shown.at(x, y));
    }
    EXPECT_GT(darkPixels, 300) << "no text in the box";
    EXPECT_LE(shown.width, screen.screen().width);

    screen.focus(box);
    screen.pressKey("Return");
    const std::optional<int> status = program->waitExit(10s);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << describeStatus(status);
    EXPECT_NE(disc.programOutput().find("command.ini"), std::string::npos) << "the error also goes to the error output";
}

// The folder's two Chinese characters swapped leave everything else in the box as it was. Real
// glyphs differ where they stand; missing-glyph boxes or nothing at all would look the same.
TEST_F(ErrorBoxTest, ChineseCharactersAreDrawnAsTheirOwnGlyphsAndSigtermEndsTheProgram) {
    disc.rename("光盘 资料");
    const auto first = errorBoxForMissingCommandIni();
    ASSERT_TRUE(first);
    program->kill();
    disc.rename("盘光 资料");
    const auto second = errorBoxForMissingCommandIni();
    ASSERT_TRUE(second);
    const Image& before = first->second;
    const Image& after = second->second;
    ASSERT_EQ(before.width, after.width);
    ASSERT_EQ(before.height, after.height);
    const Difference difference = compare(before, after);
    EXPECT_GT(difference.count, 30) << "the two characters look alike: missing or not drawn";

    const pid_t pid = program->pid();
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const std::optional<int> status = program->waitExit(5s);
    EXPECT_TRUE(status && WIFEXITED(*status)) << describeStatus(status);
    EXPECT_TRUE(screen.windowsTitled(errorTitle, pid).empty()) << "the box outlived the program";
    EXPECT_TRUE(screen.windowsTitled(menuTitle, pid).empty());
}

// The white area the message is written on: the rows where the box's right margin is white, and
// in them the columns that are white from edge to edge of the box's first row of the area.
Rect messageArea(const Image& box) {
    constexpr std::uint32_t white = 0xFFFFFF;
    const int marginX = box.width - 4;
    int top = -1, bottom = -1;
    for (int y = 0; y < box.height; ++y) {
        if ((box.at(marginX, y) & 0xFFFFFF) != white) continue;
        if (top < 0) top = y;
        bottom = y;
    }
    if (top < 0) return {};
    int left = 0, right = box.width - 1;
    while (left < box.width && (box.at(left, top) & 0xFFFFFF) != white) ++left;
    while (right > left && (box.at(right, top) & 0xFFFFFF) != white) --right;
    return {left, top, right - left + 1, bottom - top + 1};
}

// The bands of rows in `area` that hold text, one per line drawn.
int textLines(const Image& box, const Rect& area) {
    int lines = 0;
    bool inLine = false;
    for (int y = area.y; y < area.y + area.height; ++y) {
        bool any = false;
        for (int x = area.x; x < area.x + area.width && !any; ++x) any = dark(box.at(x, y));
        if (any && !inLine) ++lines;
        inLine = any;
    }
    return lines;
}

// A reader whose desktop speaks Chinese reads the box in Chinese: real glyphs, a long path wrapped
// onto lines of their own, and nothing of the text outside the message's white area. The same error
// on an English desktop reads differently.
TEST_F(ErrorBoxTest, SpeaksTheDesktopsLanguageAndWrapsChineseWithinTheBox) {
    std::string longName;
    for (int i = 0; i < 12; ++i) longName += "光盘资料";
    disc.rename(longName);
    const auto chinese = errorBoxForMissingCommandIni("zh_CN.UTF-8");
    ASSERT_TRUE(chinese);
    const std::string chineseOutput = disc.programOutput();
    EXPECT_NE(chineseOutput.find("运行时错误 '53':"), std::string::npos) << chineseOutput;
    EXPECT_NE(chineseOutput.find("文件未找到："), std::string::npos) << chineseOutput;
    EXPECT_NE(chineseOutput.find(longName), std::string::npos) << "the path is shown as it is";
    program->kill();
    const auto english = errorBoxForMissingCommandIni("en_US.UTF-8");
    ASSERT_TRUE(english);
    EXPECT_NE(disc.programOutput().find("File not found: "), std::string::npos);

    const Image& shown = chinese->second;
    EXPECT_LE(shown.width, screen.screen().width);
    const Rect area = messageArea(shown);
    ASSERT_GT(area.width, 100) << "no message area found";
    ASSERT_GT(area.height, 40);
    long darkPixels = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) darkPixels += dark(shown.at(x, y));
    EXPECT_GT(darkPixels, 500) << "no text in the message area";
    // The heading, and the message with its long path on at least two lines.
    EXPECT_GE(textLines(shown, area), 3);
    // Text that ran past the area's width or height would reach its white margins.
    const int margin = 4;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            const bool inMargin = x < area.x + margin || x >= area.x + area.width - margin || y < area.y + margin ||
                                  y >= area.y + area.height - margin;
            if (inMargin) {
                ASSERT_FALSE(dark(shown.at(x, y))) << "text at the edge of the message area, " << x << "," << y;
            }
        }
    }
    const Image& inEnglish = english->second;
    const bool sameSize = inEnglish.width == shown.width && inEnglish.height == shown.height;
    EXPECT_TRUE(!sameSize || compare(shown, inEnglish).count > 100) << "the box reads the same in both languages";
}

}  // namespace
}  // namespace e2e

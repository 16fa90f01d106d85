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
    // starts the disc's content and so fails; returns the error box and what it shows.
    std::optional<std::pair<WindowId, Image>> errorBoxForMissingCommandIni() {
        program = disc.start(server.name());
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

}  // namespace
}  // namespace e2e

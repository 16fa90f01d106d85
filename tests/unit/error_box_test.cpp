// The error box: how it lays out long messages, what closes it, and that nothing else reaches the
// program while it is up.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "runtime/error_box/error_box_layout.h"
#include "runtime/runtime_error.h"
#include "runtime/text/box_text_renderer.h"
#include "test_support.h"

namespace {

using Kind = rt::WindowEvent::Kind;

// --- Layout ---

struct WrapCase {
    const char* name;
    std::string message;
    rt::PixelSize screen;
    bool wrapsAtBlanks;  // every line is made of whole words of the message
};

std::string withoutBlanks(const std::string& text) {
    std::string kept;
    std::copy_if(text.begin(), text.end(), std::back_inserter(kept), [](char c) { return c != ' ' && c != '\n'; });
    return kept;
}

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

class ErrorBoxLayoutTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(ErrorBoxLayoutTest, LongMessagesWrapWithinTheScreenAndLoseNoCharacter) {
    const WrapCase& c = GetParam();
    const rt::BoxTextRenderer renderer;
    const rt::ErrorBoxLayout layout = rt::layOutErrorBox("discmenu", c.message, "OK", c.screen, renderer);

    EXPECT_LE(layout.size.width, c.screen.width);
    EXPECT_LE(layout.size.height, c.screen.height);
    EXPECT_GT(layout.lines.size(), 2u);
    std::string joined;
    for (const std::string& line : layout.lines) {
        EXPECT_LE(layout.firstLineAt.x + rt::measure(renderer, line), layout.messageArea.x + layout.messageArea.width)
            << line;
        joined += line;
    }
    EXPECT_EQ(withoutBlanks(joined), withoutBlanks(c.message));
    if (c.wrapsAtBlanks) {
        std::istringstream words(c.message);
        const std::set<std::string> whole{std::istream_iterator<std::string>(words), {}};
        for (const std::string& line : layout.lines) {
            std::istringstream lineWords(line);
            for (std::string word; lineWords >> word;) EXPECT_TRUE(whole.contains(word)) << "split word: " << word;
        }
    }
    EXPECT_TRUE(rt::PixelRect({0, 0, layout.size.width, layout.size.height}).intersect(layout.okButton) ==
                layout.okButton);
}

const std::string longSentence = repeated("Cannot read the disc ", 7) + "now.";  // 151 characters
const std::string longPath = "File not found: /media/cdrom/" + repeated("content_folder_", 12) + "command.ini";
const std::string chinesePath = "File not found: /media/" + repeated("光盘目录", 20) + "/command.ini";

INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxLayoutTest,
    ::testing::Values(WrapCase{"sentenceOnALargeScreen", "Run-time error '53':\n\n" + longSentence, {1024, 768}, true},
                      WrapCase{"sentenceOnASmallScreen", longSentence, {320, 240}, true},
                      WrapCase{"pathWithoutBlanks", longPath, {1024, 768}, false},
                      WrapCase{"pathOnASmallScreen", longPath, {320, 480}, false},
                      WrapCase{"chineseWithoutBlanks", chinesePath, {640, 480}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ErrorBoxLayout, MessageTallerThanTheScreenKeepsTheBoxOnIt) {
    const rt::BoxTextRenderer renderer;
    const rt::ErrorBoxLayout layout =
        rt::layOutErrorBox("discmenu", repeated("line\n", 200), "OK", {640, 480}, renderer);
    EXPECT_LE(layout.size.height, 480);
    EXPECT_LE(layout.okButton.y + layout.okButton.height, layout.size.height);
}

// --- Behaviour ---

// A window that counts what reaches it.
class CountingForm : public rt::Form {
public:
    int keys = 0;
    explicit CountingForm(rt::Application& app) : rt::Form(app, "counting", 3000, 3000) {
        KeyUp = [this] { ++keys; };
    }
};

// A program whose posted task failed: the error box is up over its one window.
struct FailedProgram {
    rt::headless::HeadlessBackend backend;
    rt::headless::HeadlessSystem system;
    rt::Application app{backend, system};
    rt::WindowHandle box = 0;

    FailedProgram() {
        app.start<CountingForm>();
        app.form<CountingForm>().setVisible(true);
        app.post([] { throw rt::RuntimeError(53, rt::RuntimeMessage::fileNotFound, {"/disc/command.ini"}); });
        test::pump(app, backend);
        if (app.errorBox()) box = app.errorBox()->window();
    }
    rt::PixelRect ok() const { return app.errorBox()->layout().okButton; }
    rt::PixelPoint okCentre() const { return {ok().x + ok().width / 2, ok().y + ok().height / 2}; }
    void send(rt::WindowEvent event) {
        backend.push(event);
        test::pump(app, backend);
    }
};

TEST(ErrorBox, AppearsCentredInFrontWithItsMessageDrawn) {
    FailedProgram program;
    ASSERT_NE(program.app.errorBox(), nullptr);
    const auto& window = program.backend.window(program.box);
    EXPECT_EQ(window.title, "discmenu");
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(window.position, (rt::PixelPoint{(1024 - window.size.width) / 2, (768 - window.size.height) / 2}));
    EXPECT_EQ(program.backend.log.back(), "show discmenu") << "the box is the last window shown";
    // The message is on the screen: dark pixels on the white message area.
    const rt::PixelRect area = program.app.errorBox()->layout().messageArea;
    int dark = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) dark += window.screen.at(x, y) == 0x000000;
    }
    EXPECT_GT(dark, 100);
    EXPECT_FALSE(program.app.ended());
}

struct Dismissal {
    const char* name;
    std::vector<rt::WindowEvent> events;  // on the box's window; positions on OK are filled in
};

class ErrorBoxDismissalTest : public ::testing::TestWithParam<Dismissal> {};

TEST_P(ErrorBoxDismissalTest, ClosesTheBoxAndEndsWithFailure) {
    FailedProgram program;
    ASSERT_NE(program.app.errorBox(), nullptr);
    for (rt::WindowEvent event : GetParam().events) {
        event.window = program.box;
        if (event.kind != Kind::keyUp) event.position = program.okCentre();
        program.send(event);
    }
    EXPECT_TRUE(program.app.ended());
    EXPECT_EQ(program.app.exitStatus(), 1);
    EXPECT_EQ(program.app.errorBox(), nullptr);
    EXPECT_TRUE(program.backend.window(program.box).destroyed);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ErrorBoxDismissalTest,
    ::testing::Values(Dismissal{"enter", {{.kind = Kind::keyUp, .key = rt::Key::enter}}},
                      Dismissal{"keypadEnter", {{.kind = Kind::keyUp, .key = rt::Key::keypadEnter}}},
                      Dismissal{"space", {{.kind = Kind::keyUp, .key = rt::Key::space}}},
                      Dismissal{"escape", {{.kind = Kind::keyUp, .key = rt::Key::escape}}},
                      Dismissal{"clickOnOk", {{.kind = Kind::mouseDown}, {.kind = Kind::mouseUp}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Ignored {
    const char* name;
    bool onTheForm;  // sent to the program's form instead of the box
    std::vector<rt::WindowEvent> events;
    bool atOk;  // positions on OK rather than on the message
};

class ErrorBoxIgnoresTest : public ::testing::TestWithParam<Ignored> {};

TEST_P(ErrorBoxIgnoresTest, LeavesTheBoxUpAndTheFormUntouched) {
    FailedProgram program;
    ASSERT_NE(program.app.errorBox(), nullptr);
    const rt::PixelPoint onMessage{program.app.errorBox()->layout().messageArea.x + 5,
                                   program.app.errorBox()->layout().messageArea.y + 5};
    for (rt::WindowEvent event : GetParam().events) {
        event.window = GetParam().onTheForm ? program.app.form<CountingForm>().hWnd() : program.box;
        if (event.kind != Kind::keyUp && event.position == rt::PixelPoint{}) {
            event.position = GetParam().atOk ? program.okCentre() : onMessage;
        }
        program.send(event);
    }
    EXPECT_NE(program.app.errorBox(), nullptr);
    EXPECT_FALSE(program.app.ended());
    EXPECT_EQ(program.app.form<CountingForm>().keys, 0);
    EXPECT_EQ(program.system.errors.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Events, ErrorBoxIgnoresTest,
    ::testing::Values(Ignored{"clickOnTheMessage", false, {{.kind = Kind::mouseDown}, {.kind = Kind::mouseUp}}, false},
                      Ignored{"otherKey", false, {{.kind = Kind::keyUp, .key = rt::Key::other}}, false},
                      Ignored{"rightClickOnOk",
                              false,
                              {{.kind = Kind::mouseDown, .button = rt::MouseButton::right},
                               {.kind = Kind::mouseUp, .button = rt::MouseButton::right}},
                              true},
                      Ignored{"pressOnOkReleasedElsewhere",
                              false,
                              {{.kind = Kind::mouseDown}, {.kind = Kind::mouseUp, .position = {2, 2}}},
                              true},
                      Ignored{"releaseOnOkWithoutPress", false, {{.kind = Kind::mouseUp}}, true},
                      Ignored{"keyOnTheForm", true, {{.kind = Kind::keyUp, .key = rt::Key::enter}}, false},
                      Ignored{"clickOnTheForm", true, {{.kind = Kind::mouseDown}, {.kind = Kind::mouseUp}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ErrorBox, OkLightsUpUnderThePointerAndGoesBackWhenItLeaves) {
    FailedProgram program;
    ASSERT_NE(program.app.errorBox(), nullptr);
    const auto& screen = program.backend.window(program.box).screen;
    const rt::PixelPoint inside{program.ok().x + 3, program.ok().y + 3};
    const std::uint32_t plain = screen.at(inside.x, inside.y);

    program.send({.kind = Kind::mouseMove, .window = program.box, .position = program.okCentre()});
    EXPECT_TRUE(program.app.errorBox()->okHighlighted());
    EXPECT_NE(screen.at(inside.x, inside.y), plain) << "the highlight reached the screen";

    program.send({.kind = Kind::mouseMove, .window = program.box, .position = {2, 2}});
    EXPECT_FALSE(program.app.errorBox()->okHighlighted());
    EXPECT_EQ(screen.at(inside.x, inside.y), plain);

    program.send({.kind = Kind::mouseMove, .window = program.box, .position = program.okCentre()});
    program.send({.kind = Kind::pointerLeft, .window = program.box});
    EXPECT_FALSE(program.app.errorBox()->okHighlighted());
    EXPECT_EQ(screen.at(inside.x, inside.y), plain);
}

TEST(ErrorBox, QuitWhileUpEndsAtOnceWithFailureAndLeavesNoWindow) {
    rt::headless::HeadlessBackend backend;
    rt::headless::HeadlessSystem system;
    rt::WindowHandle box = 0;
    {
        rt::Application app(backend, system);
        app.start<CountingForm>();
        app.post([] { throw rt::RuntimeError(62, rt::RuntimeMessage::inputPastEnd, {"command.ini"}); });
        test::pump(app, backend);
        ASSERT_NE(app.errorBox(), nullptr);
        box = app.errorBox()->window();
        backend.push({.kind = Kind::quit});
        app.dispatch(backend.waitEvent());
        EXPECT_TRUE(app.ended());
        EXPECT_EQ(app.exitStatus(), 1);
    }
    for (rt::WindowHandle window : backend.windowHandles()) EXPECT_TRUE(backend.window(window).destroyed) << window;
    EXPECT_TRUE(backend.window(box).destroyed);
}

// A window system with a message box of its own, as Windows has: the box is the system's, shown once,
// and the error is written to the system services' error output before it, where it stays whatever
// becomes of the box. The runtime draws no box of its own, and the program ends with failure once the
// reader has closed the system's.
class SystemBoxBackend final : public rt::headless::HeadlessBackend {
public:
    explicit SystemBoxBackend(const rt::headless::HeadlessSystem& system) : system_(system) {}
    struct Shown {
        std::string title, text;
        std::size_t errorsWrittenBefore;
    };
    std::vector<Shown> shown;
    bool showErrorMessage(const std::string& title, const std::string& text) override {
        shown.push_back({title, text, system_.errors.size()});
        return true;
    }

private:
    const rt::headless::HeadlessSystem& system_;
};

TEST(ErrorBox, WhereTheWindowSystemHasItsOwnBoxTheErrorIsWrittenOutAndShownThere) {
    rt::headless::HeadlessSystem system;
    SystemBoxBackend backend(system);
    rt::Application app(backend, system);
    app.start<CountingForm>();
    const std::size_t windowsBefore = backend.windowHandles().size();
    app.post([] { throw rt::RuntimeError(53, rt::RuntimeMessage::fileNotFound, {"/disc/command.ini"}); });
    test::pump(app, backend);

    const std::string message = "Run-time error '53':\n\nFile not found: /disc/command.ini";
    ASSERT_EQ(backend.shown.size(), 1u);
    EXPECT_EQ(backend.shown[0].title, "discmenu");
    EXPECT_EQ(backend.shown[0].text, message);
    EXPECT_EQ(backend.shown[0].errorsWrittenBefore, 1u) << "the error was not written out before the box showed";
    EXPECT_EQ(system.errors, std::vector<std::string>{message});
    EXPECT_EQ(app.errorBox(), nullptr);
    EXPECT_EQ(backend.windowHandles().size(), windowsBefore) << "the runtime drew a box of its own";
    EXPECT_TRUE(app.ended());
    EXPECT_EQ(app.exitStatus(), 1);
}

}  // namespace

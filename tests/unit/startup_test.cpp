// Start-up: where both windows go, the order in which they are made and shown, and the hand-over
// from the intro to the menu on the player's stopped state.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "art/artwork.h"
#include "common/centre_window.h"
#include "menu/form1.h"
#include "runtime/playback/unplayable_playback.h"
#include "runtime/runtime_error.h"
#include "started_program.h"
#include "startup/form2.h"
#include "test_support.h"

namespace {

using rt::PlayState;

struct Placement {
    rt::PixelSize screen;
    double left, top;    // twips
    int pixelX, pixelY;  // where the window lands
};

class CentreWindowTest : public ::testing::TestWithParam<Placement> {};

TEST_P(CentreWindowTest, BothWindowsAreCentredInTwipsWithoutRounding) {
    const Placement p = GetParam();
    test::StartedProgram program(p.screen);
    for (rt::Form* form : {static_cast<rt::Form*>(&program.menu()), static_cast<rt::Form*>(&program.intro())}) {
        EXPECT_DOUBLE_EQ(form->Left(), p.left);
        EXPECT_DOUBLE_EQ(form->Top(), p.top);
        EXPECT_EQ(program.backend.window(form->hWnd()).position, (rt::PixelPoint{p.pixelX, p.pixelY}));
        EXPECT_EQ(program.backend.window(form->hWnd()).size, (rt::PixelSize{797, 598}));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, CentreWindowTest,
                         ::testing::Values(Placement{{1024, 768}, 1702.5, 1275, 114, 85},
                                           Placement{{800, 600}, 22.5, 15, 2, 1},
                                           Placement{{1920, 1080}, 8422.5, 3615, 562, 241},
                                           // A screen smaller than the window: it overhangs both edges equally.
                                           Placement{{640, 480}, -1177.5, -885, -78, -59}));

TEST(StartUp, MakesBothWindowsHiddenThenShowsOnlyTheIntro) {
    test::StartedProgram program;
    const auto& log = program.backend.log;
    // The menu is made inside the intro's Load handler, before the intro is shown.
    const auto createdMenu = std::find(log.begin(), log.end(), "create Form1");
    const auto shownIntro = std::find(log.begin(), log.end(), "show Quorin光盘");
    ASSERT_NE(createdMenu, log.end());
    ASSERT_NE(shownIntro, log.end());
    EXPECT_EQ(log.front(), "create Quorin光盘");
    EXPECT_LT(createdMenu, shownIntro);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.starts_with("show"); }), 1);

    EXPECT_TRUE(program.intro().Visible());
    EXPECT_FALSE(program.menu().Visible());
    EXPECT_EQ(program.intro().Caption(), "Quorin光盘");
    EXPECT_EQ(program.menu().Caption(), "Form1");
    EXPECT_TRUE(program.backend.window(program.intro().hWnd()).hasIcon);
    // Playback was asked for in Load, with the player's design settings.
    EXPECT_EQ(program.playback.path, "/disc/velk.avi");
    EXPECT_EQ(program.playback.options.volume, 50);
    EXPECT_FALSE(program.playback.options.mute);
    EXPECT_EQ(program.playback.options.videoArea, (rt::PixelSize{793, 582}));
}

TEST(StartUp, ScreenChangeAfterStartMovesNothing) {
    test::StartedProgram program;
    program.backend.screen = {1920, 1080};
    program.report({PlayState::playing, PlayState::mediaEnded, PlayState::stopped});
    EXPECT_DOUBLE_EQ(program.menu().Left(), 1702.5);
    EXPECT_DOUBLE_EQ(program.intro().Top(), 1275);
}

struct HandOver {
    const char* name;
    std::vector<PlayState> states;
    bool menuShown;
};

class HandOverTest : public ::testing::TestWithParam<HandOver> {};

TEST_P(HandOverTest, MenuAppearsOnlyWhenThePlayerHasStopped) {
    test::StartedProgram program;
    for (PlayState state : GetParam().states) program.report({state});
    EXPECT_EQ(program.menu().Visible(), GetParam().menuShown);
    EXPECT_EQ(program.intro().Visible(), !GetParam().menuShown);
    EXPECT_FALSE(program.app.ended());
}

INSTANTIATE_TEST_SUITE_P(
    States, HandOverTest,
    ::testing::Values(HandOver{"playing", {PlayState::transitioning, PlayState::playing}, false},
                      HandOver{"paused", {PlayState::transitioning, PlayState::playing, PlayState::paused}, false},
                      HandOver{"mediaEndedAlone", {PlayState::playing, PlayState::mediaEnded}, false},
                      HandOver{"endOfPlay", {PlayState::playing, PlayState::mediaEnded, PlayState::stopped}, true},
                      HandOver{"stoppedEarly", {PlayState::playing, PlayState::stopped}, true},
                      HandOver{"brokenFile", {PlayState::transitioning, PlayState::stopped}, true},
                      HandOver{"playAfterStop", {PlayState::stopped, PlayState::playing}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartUp, RepeatedStoppedReportChangesNothing) {
    test::StartedProgram program;
    program.report({PlayState::stopped});
    const auto logged = program.backend.log.size();
    const int presents = program.backend.window(program.menu().hWnd()).presents;
    program.report({PlayState::stopped, PlayState::stopped});
    EXPECT_EQ(program.backend.log.size(), logged);
    EXPECT_EQ(program.backend.window(program.menu().hWnd()).presents, presents);
    EXPECT_TRUE(program.menu().Visible());
    EXPECT_FALSE(program.intro().Visible());
}

TEST(StartUp, MenuIsShownBeforeTheIntroIsHidden) {
    test::StartedProgram program;
    program.report({PlayState::stopped});
    const auto& log = program.backend.log;
    const auto shown = std::find(log.begin(), log.end(), "show Form1");
    const auto hidden = std::find(log.begin(), log.end(), "hide Quorin光盘");
    ASSERT_NE(shown, log.end());
    EXPECT_LT(shown, hidden);
    // The menu, made and drawn while hidden long before, reaches the screen when it is shown.
    const auto& menuWindow = program.backend.window(program.menu().hWnd());
    EXPECT_EQ(menuWindow.presents, 1);
    EXPECT_TRUE(menuWindow.screen.pixels == rt::testing::RuntimeAccess::contents(program.menu()).pixels);
    EXPECT_NE(menuWindow.screen.at(10, 590), 0u) << "the background, not an empty window";
}

// --- The error boundary ---

class FailingForm : public rt::Form {
public:
    static inline std::function<void(rt::Application&)> onLoad;
    static inline int statementsAfter = 0;
    explicit FailingForm(rt::Application& app) : rt::Form(app, "failing", 1500, 1500) {
        Load = [this] {
            onLoad(this->app());
            ++statementsAfter;
        };
    }
};

struct BoundaryCase {
    const char* name;
    std::function<void(rt::Application&)> handler;
    int exitStatus;
    std::string errorBox;  // empty: no error box
    rt::Language language = rt::Language::english;
};

class ErrorBoundaryTest : public ::testing::TestWithParam<BoundaryCase> {};

void throwFileNotFound(rt::Application&) { throw rt::RuntimeError(53, rt::RuntimeMessage::fileNotFound, {"/disc/x"}); }

TEST_P(ErrorBoundaryTest, HandlerOutcomeEndsTheProgramAsExpected) {
    test::HostBackend backend;
    test::HostSystem system;
    rt::Application app(backend, system);
    app.setLanguage(GetParam().language);
    FailingForm::onLoad = GetParam().handler;
    FailingForm::statementsAfter = 0;
    app.start<FailingForm>();
    EXPECT_EQ(FailingForm::statementsAfter, 0) << "nothing after the error or End runs";
    if (GetParam().errorBox.empty()) {
        EXPECT_TRUE(system.errors.empty());
        EXPECT_EQ(app.errorBox(), nullptr);
    } else {
        ASSERT_EQ(system.errors.size(), 1u);
        EXPECT_EQ(system.errors[0], GetParam().errorBox);
        ASSERT_NE(app.errorBox(), nullptr);
        EXPECT_EQ(app.errorBox()->title(), "discmenu");
        EXPECT_EQ(app.errorBox()->message(), GetParam().errorBox);
        EXPECT_FALSE(app.ended()) << "the program waits for the reader to dismiss the error box";
        test::dismissErrorBox(app, backend);
    }
    EXPECT_TRUE(app.ended());
    EXPECT_EQ(app.exitStatus(), GetParam().exitStatus);
    // No further handler runs once the program has ended.
    backend.typeKey(app.form<FailingForm>().hWnd());
    test::pump(app, backend);
    EXPECT_EQ(system.errors.size(), GetParam().errorBox.empty() ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ErrorBoundaryTest,
    ::testing::Values(BoundaryCase{"runtimeError", throwFileNotFound, 1,
                                   "Run-time error '53':\n\nFile not found: /disc/x"},
                      BoundaryCase{"otherError", [](rt::Application&) { throw std::out_of_range("vector"); }, 1,
                                   "Run-time error '51':\n\nvector"},
                      BoundaryCase{"runtimeErrorInChinese", throwFileNotFound, 1,
                                   "运行时错误 '53':\n\n文件未找到：/disc/x", rt::Language::simplifiedChinese},
                      BoundaryCase{"otherErrorInChinese", [](rt::Application&) { throw std::out_of_range("vector"); },
                                   1, "运行时错误 '51':\n\nvector", rt::Language::simplifiedChinese},
                      BoundaryCase{"end", [](rt::Application& app) { app.end(); }, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ErrorBoundary, ErrorInAPostedTaskIsReportedOnce) {
    test::StartedProgram program;
    program.app.post([] { throw rt::RuntimeError(5, rt::RuntimeMessage::commandLineHoldsNul); });
    program.app.post([] { ADD_FAILURE() << "a task after the error must not run"; });
    test::pump(program.app, program.backend);
    EXPECT_EQ(program.system.errors.size(), 1u);
    test::dismissErrorBox(program.app, program.backend);
    EXPECT_TRUE(program.app.ended());
    EXPECT_EQ(program.app.exitStatus(), 1);
    EXPECT_EQ(program.system.errors.size(), 1u);
}

}  // namespace

namespace {

// A press that reached the menu while it was still hidden, with the release after the hand-over:
// the reader clicked on the intro, and the menu that took its place must not take that for a
// click on its first button.
TEST(StartUp, APressBeforeTheMenuWasShownIsNoHalfOfAClickOnIt) {
    test::StartedProgram program;
    const rt::PixelPoint onA{398, 362};
    using Kind = rt::WindowEvent::Kind;
    program.backend.push({.kind = Kind::mouseDown, .window = program.menu().hWnd(), .position = onA});
    test::pump(program.app, program.backend);
    program.report({PlayState::playing, PlayState::mediaEnded, PlayState::stopped});
    ASSERT_TRUE(program.menu().Visible());
    program.backend.push({.kind = Kind::mouseUp, .window = program.menu().hWnd(), .position = onA});
    test::pump(program.app, program.backend);
    // The disc here has no command.ini: a click would have raised the error box.
    EXPECT_EQ(program.app.errorBox(), nullptr);
    EXPECT_TRUE(program.system.startedPrograms.empty());
    EXPECT_FALSE(program.app.ended());
}

}  // namespace

namespace {

using Kind = rt::WindowEvent::Kind;
constexpr int altCode = 56, f4Code = 62, enterCode = 28;

// The window system's close on whichever window the reader sees: Alt+F4 (the keys' halves around the
// close they cause) or a close from outside the keyboard (the taskbar, a task manager, the window
// manager). Either ends the program as the close button does and starts nothing.
struct CloseCase {
    const char* name;
    bool onMenu;
    bool withKeys;
};

class CloseRequestTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseRequestTest, EndsTheProgramAndStartsNothing) {
    const CloseCase c = GetParam();
    test::StartedProgram program;
    if (c.onMenu) program.report({PlayState::playing, PlayState::mediaEnded, PlayState::stopped});
    const rt::WindowHandle shown = c.onMenu ? program.menu().hWnd() : program.intro().hWnd();
    ASSERT_TRUE(program.backend.window(shown).visible);
    if (c.withKeys) {
        program.backend.pressKey(shown, rt::Key::other, altCode);
        program.backend.pressKey(shown, rt::Key::other, f4Code);
    }
    program.backend.push({.kind = Kind::closeRequested, .window = shown});
    if (c.withKeys) {
        program.backend.liftKey(shown, rt::Key::other, f4Code);
        program.backend.liftKey(shown, rt::Key::other, altCode);
    }
    test::pump(program.app, program.backend);
    EXPECT_TRUE(program.app.ended());
    EXPECT_EQ(program.app.exitStatus(), 0);
    EXPECT_EQ(program.app.errorBox(), nullptr) << "no command.ini here: starting the content would fail";
    EXPECT_TRUE(program.system.startedPrograms.empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, CloseRequestTest,
                         ::testing::Values(CloseCase{"introAltF4", false, true},
                                           CloseCase{"introWindowSystemClose", false, false},
                                           CloseCase{"menuAltF4", true, true},
                                           CloseCase{"menuWindowSystemClose", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CloseRequest, OnTheHiddenWindowIsIgnored) {
    test::StartedProgram program;
    program.backend.push({.kind = Kind::closeRequested, .window = program.menu().hWnd()});
    test::pump(program.app, program.backend);
    EXPECT_FALSE(program.app.ended());
    EXPECT_TRUE(program.intro().Visible());
}

// A key release starts the content only when the menu saw the key go down: one held across the
// hand-over was pressed on the intro, and the presses its repeats bring on the menu are not new.
struct KeyStep {
    bool onMenu;
    bool down;
};

struct HeldKeyCase {
    const char* name;
    std::vector<KeyStep> steps;  // the intro's steps come before the hand-over, the menu's after
    bool startsContent;
};

class HeldKeyTest : public ::testing::TestWithParam<HeldKeyCase> {};

TEST_P(HeldKeyTest, AReleaseActsOnlyAfterItsPressOnTheMenu) {
    const HeldKeyCase& c = GetParam();
    test::StartedProgram program;
    bool handedOver = false;
    for (const KeyStep& step : c.steps) {
        if (step.onMenu && !handedOver) {
            test::pump(program.app, program.backend);
            program.report({PlayState::playing, PlayState::mediaEnded, PlayState::stopped});
            ASSERT_TRUE(program.menu().Visible());
            handedOver = true;
        }
        const rt::WindowHandle window = step.onMenu ? program.menu().hWnd() : program.intro().hWnd();
        if (step.down) {
            program.backend.pressKey(window, rt::Key::enter, enterCode);
        } else {
            program.backend.liftKey(window, rt::Key::enter, enterCode);
        }
    }
    test::pump(program.app, program.backend);
    // The disc has no command.ini: starting the content raises the error box instead.
    EXPECT_EQ(program.app.errorBox() != nullptr, c.startsContent);
}

constexpr KeyStep introDown{false, true}, menuDown{true, true}, menuUp{true, false};

INSTANTIATE_TEST_SUITE_P(
    Keys, HeldKeyTest,
    ::testing::Values(HeldKeyCase{"heldAcrossTheHandOver", {introDown, menuUp}, false},
                      HeldKeyCase{"repeatingOnTheMenuAfterTheHandOver", {introDown, menuDown, menuDown, menuUp}, false},
                      HeldKeyCase{"releasedWithoutAPress", {menuUp}, false},
                      HeldKeyCase{"pressedAndReleasedOnTheMenu", {menuDown, menuUp}, true},
                      HeldKeyCase{
                          "pressedAgainAfterTheHeldOneWasReleased", {introDown, menuUp, menuDown, menuUp}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Once the intro plays, the menu's art is decoded on a thread of its own, so that the hand-over
// decodes nothing on the window's thread; what cannot be decoded is still reported when the menu
// shows, as it was when the menu decoded its art itself.
struct AheadCase {
    const char* name;
    bool introPlays;       // the player reports playing before the end
    bool backgroundFails;  // the background's bytes are not a picture
};

class ArtDecodedAheadTest : public ::testing::TestWithParam<AheadCase> {};

TEST_P(ArtDecodedAheadTest, TheHandOverDecodesNothingOnTheWindowsThread) {
    const AheadCase c = GetParam();
    test::StartedProgram program;
    const std::thread::id windowThread = std::this_thread::get_id();
    std::mutex mutex;
    int decodedOnWindowThread = 0, decodedElsewhere = 0;
    const auto decode = program.backend.onDecodePicture;
    program.backend.onDecodePicture = [&](std::span<const std::uint8_t> bytes) {
        {
            std::lock_guard lock(mutex);
            ++(std::this_thread::get_id() == windowThread ? decodedOnWindowThread : decodedElsewhere);
        }
        if (c.backgroundFails && bytes.data() == art::background().data())
            throw rt::RuntimeError(rt::error::invalidPicture, rt::RuntimeMessage::invalidPictureBecause, {"x"});
        return decode(bytes);
    };
    if (c.introPlays) program.report({PlayState::playing});
    program.report({PlayState::mediaEnded, PlayState::stopped});
    EXPECT_EQ(program.menu().Visible(), !c.backgroundFails);
    EXPECT_EQ(decodedOnWindowThread + decodedElsewhere, 11) << "each picture is decoded once";
    EXPECT_EQ(decodedOnWindowThread, c.introPlays ? 0 : 11);
    ASSERT_EQ(program.app.errorBox() != nullptr, c.backgroundFails);
    if (c.backgroundFails) {
        EXPECT_EQ(program.app.errorBox()->message(), "Run-time error '481':\n\nInvalid picture: x");
    }
}

INSTANTIATE_TEST_SUITE_P(HandOver, ArtDecodedAheadTest,
                         ::testing::Values(AheadCase{"whileTheIntroPlays", true, false},
                                           AheadCase{"withoutAnIntro", false, false},
                                           AheadCase{"aBrokenPictureStillReportedOnShow", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A player that knows at once that it cannot play (no decoder on the machine, no file to play) brings
// the menu straight away, and the intro's window, shown and hidden again before the screen got to
// it, never reaches the screen: no black window comes and goes before the menu.
struct KnownAtOnceCase {
    const char* name;
    rt::PlaybackFactory (*factory)();
};

class KnownAtOnceTest : public ::testing::TestWithParam<KnownAtOnceCase> {};

TEST_P(KnownAtOnceTest, TheMenuComesAndTheIntroWindowIsNeverShown) {
    test::HostBackend backend;
    test::HostSystem system;
    rt::Application app(backend, system);
    app.setPlaybackFactory(GetParam().factory());
    app.start<Form2>();
    test::pump(app, backend);

    const auto& log = backend.log;
    EXPECT_EQ(std::count(log.begin(), log.end(), "show Quorin光盘"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "show Form1"), 1);
    EXPECT_FALSE(app.form<Form2>().Visible());
    EXPECT_TRUE(app.form<Form1>().Visible());
    EXPECT_FALSE(backend.window(app.form<Form2>().hWnd()).visible);
    EXPECT_EQ(backend.window(app.form<Form2>().hWnd()).presents, 0) << "the intro was drawn to the screen";
    const auto& menuWindow = backend.window(app.form<Form1>().hWnd());
    EXPECT_TRUE(menuWindow.visible);
    EXPECT_EQ(menuWindow.presents, 1);
    EXPECT_NE(menuWindow.screen.at(10, 590), 0u) << "the background, not an empty window";
    EXPECT_FALSE(app.ended());
}

INSTANTIATE_TEST_SUITE_P(
    Players, KnownAtOnceTest,
    ::testing::Values(KnownAtOnceCase{"noDecoder", [] { return rt::playback::unplayableFactory(); }},
                      KnownAtOnceCase{"missingFile",
                                      [] {
                                          return rt::playback::playingWhatIsThere(
                                              [](const std::string&) { return false; },
                                              [](const std::string&, const rt::PlaybackOptions&,
                                                 rt::PlaybackListener&) -> std::unique_ptr<rt::PlaybackControl> {
                                                  ADD_FAILURE() << "a missing file was played";
                                                  return nullptr;
                                              });
                                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that is there is played as before: the intro shows at once, before the player has said anything.
TEST(KnownAtOnce, AFileThatIsThereIsPlayedAndTheIntroShows) {
    test::HostBackend backend;
    test::HostSystem system;
    rt::Application app(backend, system);
    test::ScriptedPlayback::Record playback;
    app.setPlaybackFactory(rt::playback::playingWhatIsThere([](const std::string&) { return true; },
                                                            test::ScriptedPlayback::factory(playback)));
    app.start<Form2>();
    EXPECT_EQ(playback.path, "/disc/velk.avi");
    EXPECT_TRUE(backend.window(app.form<Form2>().hWnd()).visible);
    EXPECT_FALSE(app.form<Form1>().Visible());
}

// An error the hand-over meets before the windows reach the screen (the menu's art does not decode)
// is shown in its box in front of the intro, which stays as the hand-over left it.
TEST(KnownAtOnce, AnErrorInTheHandOverShowsInFrontOfTheIntro) {
    test::HostBackend backend;
    test::HostSystem system;
    const auto decode = backend.onDecodePicture;
    backend.onDecodePicture = [&](std::span<const std::uint8_t> bytes) {
        if (bytes.data() == art::background().data())
            throw rt::RuntimeError(rt::error::invalidPicture, rt::RuntimeMessage::invalidPictureBecause, {"x"});
        return decode(bytes);
    };
    rt::Application app(backend, system);
    app.setPlaybackFactory(rt::playback::unplayableFactory());
    app.start<Form2>();
    ASSERT_NE(app.errorBox(), nullptr);
    EXPECT_TRUE(backend.window(app.form<Form2>().hWnd()).visible);
    const auto& log = backend.log;
    const auto introShown = std::find(log.begin(), log.end(), "show Quorin光盘");
    ASSERT_NE(introShown, log.end());
    EXPECT_EQ(std::count(introShown, log.end(), "show discmenu"), 1) << "the box is not raised over the intro";
}

}  // namespace

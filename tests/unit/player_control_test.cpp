// The player control inside the intro window: where its pictures go, its own right-click menu,
// and the hand-over with a real decoder when the video cannot be played.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "menu/form1.h"
#include "runtime/ffmpeg/module_reader.h"
#include "runtime/ffmpeg/reader_module.h"
#include "runtime/playback/player.h"
#include "started_program.h"
#include "startup/form2.h"
#include "test_support.h"

namespace {

using rt::PlayState;

struct Intro : test::StartedProgram {
    Form2* form = &intro();

    const rt::Image& screen() { return backend.window(form->hWnd()).screen; }
    void mouse(rt::WindowEvent::Kind kind, rt::PixelPoint at, rt::MouseButton button) {
        backend.push({.kind = kind, .window = form->hWnd(), .position = at, .button = button});
        test::pump(app, backend);
    }
    // Opens the player's menu at `at` and picks item `row` (0 Play, 1 Pause, 2 Stop).
    void choose(rt::PixelPoint at, int row) {
        using Kind = rt::WindowEvent::Kind;
        mouse(Kind::mouseDown, at, rt::MouseButton::right);
        mouse(Kind::mouseUp, at, rt::MouseButton::right);
        const rt::PixelPoint item{at.x + 20, at.y + 1 + row * rt::PlayerMenu::itemHeight + 12};
        mouse(Kind::mouseDown, item, rt::MouseButton::left);
        mouse(Kind::mouseUp, item, rt::MouseButton::left);
    }
};

TEST(PlayerControl, FrameIsCentredInTheVideoAreaWithBlackAround) {
    Intro intro;
    auto frame = std::make_shared<rt::Image>(640, 360, 0x3366CC);
    intro.playback.listener->frameReady(frame);
    test::pump(intro.app, intro.backend);
    // The video area is 793 x 582 from (0, 16): the frame lands at (76, 127).
    EXPECT_EQ(intro.screen().at(76, 127), 0x3366CCu);
    EXPECT_EQ(intro.screen().at(715, 486), 0x3366CCu);
    for (rt::PixelPoint black :
         {rt::PixelPoint{75, 127}, {76, 126}, {716, 486}, {76, 487}, {400, 5}, {795, 300}, {400, 597}}) {
        EXPECT_EQ(intro.screen().at(black.x, black.y), 0u) << black.x << "," << black.y;
    }
    // The next frame of the same size redraws only its own rectangle.
    intro.playback.listener->frameReady(std::make_shared<rt::Image>(640, 360, 0x112233));
    test::pump(intro.app, intro.backend);
    EXPECT_EQ(intro.backend.window(intro.form->hWnd()).lastDirty, (std::vector<rt::PixelRect>{{76, 127, 640, 360}}));
    EXPECT_EQ(intro.screen().at(300, 300), 0x112233u);
}

TEST(PlayerControl, RightClickMenuDrivesThePlayback) {
    struct Case {
        int row;
        const char* call;
    };
    for (Case c : {Case{0, "play"}, Case{1, "pause"}, Case{2, "stop"}}) {
        Intro intro;
        intro.choose({300, 200}, c.row);
        EXPECT_EQ(intro.playback.calls, std::vector<std::string>{c.call}) << c.call;
    }
}

TEST(PlayerControl, MenuOpensOnlyOverTheVideoAndClosesWithoutAChoiceOutsideIt) {
    Intro intro;
    using Kind = rt::WindowEvent::Kind;
    const rt::Image before = intro.screen();
    intro.mouse(Kind::mouseDown, {300, 5}, rt::MouseButton::right);  // the strip above the player
    intro.mouse(Kind::mouseUp, {300, 5}, rt::MouseButton::right);
    EXPECT_TRUE(intro.screen().pixels == before.pixels);

    intro.mouse(Kind::mouseDown, {300, 200}, rt::MouseButton::right);
    intro.mouse(Kind::mouseUp, {300, 200}, rt::MouseButton::right);
    EXPECT_FALSE(intro.screen().pixels == before.pixels) << "the menu is drawn";
    intro.mouse(Kind::mouseDown, {600, 500}, rt::MouseButton::left);
    intro.mouse(Kind::mouseUp, {600, 500}, rt::MouseButton::left);
    EXPECT_TRUE(intro.playback.calls.empty());
    EXPECT_TRUE(intro.screen().pixels == before.pixels) << "the menu is gone";
}

TEST(PlayerControl, OpenMenuHoldsThePointerUntilAClickCloses) {
    Intro intro;
    using Kind = rt::WindowEvent::Kind;
    const rt::Image before = intro.screen();
    // Pressed over the video, released on the strip above the player: the menu still opens.
    intro.mouse(Kind::mouseDown, {300, 200}, rt::MouseButton::right);
    intro.mouse(Kind::mouseUp, {300, 5}, rt::MouseButton::right);
    EXPECT_FALSE(intro.screen().pixels == before.pixels);
    // A click on the strip, outside the player, closes it without a choice.
    intro.mouse(Kind::mouseDown, {300, 5}, rt::MouseButton::left);
    intro.mouse(Kind::mouseUp, {300, 5}, rt::MouseButton::left);
    EXPECT_TRUE(intro.screen().pixels == before.pixels);
    EXPECT_TRUE(intro.playback.calls.empty());
    // And the next right click opens it again at once.
    intro.choose({300, 200}, 1);
    EXPECT_EQ(intro.playback.calls, std::vector<std::string>{"pause"});
}

TEST(PlayerControl, StopFromItsMenuBringsUpTheMainMenuWithoutWaitingForThePlayback) {
    Intro intro;
    intro.playback.listener->stateChanged(PlayState::playing);
    test::pump(intro.app, intro.backend);
    // The scripted playback never reports the stop, like a decoder stuck in a read of a dead disc.
    intro.choose({300, 200}, 2);
    EXPECT_EQ(intro.form->WindowsMediaPlayer1.playState(), 1);
    EXPECT_TRUE(intro.app.form<Form1>().Visible());
    EXPECT_FALSE(intro.form->Visible());
}

TEST(PlayerControl, UnplayableVideoLeadsToTheMenuWithoutAnErrorBox) {
    for (const char* contents : {"", "not a video at all"}) {
        const std::string folder = ::testing::TempDir() + "discmenu-player-" + std::to_string(::getpid());
        std::filesystem::create_directories(folder);
        std::filesystem::remove(folder + "/velk.avi");
        if (*contents) std::ofstream(folder + "/velk.avi") << contents;

        test::HostBackend backend;

        test::HostSystem system;
        system.folder = folder;
        rt::Application app(backend, system);
        app.setPlaybackFactory(rt::playback::playerFactory(
            rt::ffmpeg::moduleReaderOpener(*discmenu_reader_module()),
            [&backend](int rate, int channels) { return backend.openAudio(rate, channels); }, backend.clock()));
        app.start<Form2>();
        EXPECT_TRUE(test::runUntil(app, backend, [&] { return app.form<Form1>().Visible(); })) << contents;
        EXPECT_FALSE(app.form<Form2>().Visible());
        EXPECT_TRUE(system.errors.empty());
        std::filesystem::remove_all(folder);
    }
}

}  // namespace

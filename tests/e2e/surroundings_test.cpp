// The program on machines that are not as a desktop usually is: no window system, a screen of
// another colour depth, standard streams closed by whoever started it.
#include <sys/wait.h>

#include <cstdlib>

#include "clips.h"
#include "e2e_test.h"
#include "private_xvfb.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

struct NoWindowSystemCase {
    const char* name;
    Disc::StartOptions start;
};

void PrintTo(const NoWindowSystemCase& c, std::ostream* out) { *out << c.name; }

class NoWindowSystemTest : public E2eTest, public ::testing::WithParamInterface<NoWindowSystemCase> {};

// Nothing to show the intro and the menu on: the program says so and ends at once, instead of
// playing unseen and then waiting for ever.
TEST_P(NoWindowSystemTest, EndsAtOnceWithAClearMessage) {
    disc.putClip(clip({1, 320, 240}));
    disc.putCommandIni("explorer\r\n");
    program = disc.start(GetParam().start);
    const std::optional<int> status = program->waitExit(15s);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << describeStatus(status);
    EXPECT_NE(disc.programOutput().find("discmenu: cannot open the display"), std::string::npos)
        << disc.programOutput();
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, NoWindowSystemTest,
    ::testing::Values(NoWindowSystemCase{"NoDisplay", {.unset = {"DISPLAY", "WAYLAND_DISPLAY"}}},
                      NoWindowSystemCase{"DisplayPointsNowhere", {.display = ":987", .unset = {"WAYLAND_DISPLAY"}}},
                      NoWindowSystemCase{"OffscreenDriverAskedFor", {.env = {{"SDL_VIDEODRIVER", "offscreen"}}}}),
    [](const ::testing::TestParamInfo<NoWindowSystemCase>& info) { return std::string(info.param.name); });

// Started with standard error closed, or all three standard streams, and a sound library that
// complains on standard error because there is no sound card: the intro plays and hands over to
// a menu that is drawn, not a blank window.
class ClosedStreamsTest : public E2eTest, public ::testing::WithParamInterface<std::vector<int>> {};

TEST_P(ClosedStreamsTest, NeitherHangNorLoseTheMenu) {
    disc.putClip(clip({2, 320, 240}));
    disc.putCommandIni("explorer\r\n");
    program = disc.start({.env = {{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "hw:7"}}, .closedStreams = GetParam()});
    const std::optional<WindowId> menu = waitForViewable(menuTitle, 20s);
    ASSERT_TRUE(menu) << "the menu never appeared";
    EXPECT_TRUE(waitUntil([&] {
        const std::optional<Image> shot = display->capture(*menu);
        return shot && compare(*shot, Artwork::get().menu()).count == 0;
    }));
}

INSTANTIATE_TEST_SUITE_P(Streams, ClosedStreamsTest, ::testing::Values(std::vector<int>{2}, std::vector<int>{0, 1, 2}),
                         [](const ::testing::TestParamInfo<std::vector<int>>& info) {
                             return info.param.size() == 1 ? std::string("StandardError") : std::string("AllThree");
                         });

struct DepthCase {
    int depth;
    std::vector<std::string> options{};
    // Channels of fewer than 8 bits cannot hold the artwork's colours exactly.
    int tolerance = 0;
};

void PrintTo(const DepthCase& c, std::ostream* out) { *out << c.depth << " bits"; }

class ScreenDepthTest : public E2eTest, public ::testing::WithParamInterface<DepthCase> {
protected:
    void TearDown() override {
        // The program must be gone before its server is.
        if (program) program->kill();
        E2eTest::TearDown();
    }
};

int channelDistance(std::uint32_t a, std::uint32_t b) {
    int largest = 0;
    for (int shift : {0, 8, 16}) largest = std::max(largest, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return largest;
}

// The menu shows its artwork on every depth a desktop may run at, not a blank window over
// buttons that still work.
TEST_P(ScreenDepthTest, MenuShowsItsArtwork) {
    const DepthCase& c = GetParam();
    PrivateXvfb server(1024, 768, c.options, c.depth);
    XDisplay screen(server.name().c_str());
    disc.putCommandIni("explorer\r\n");
    program = disc.start(server.name());

    std::optional<WindowId> menu;
    waitUntil([&] {
        for (WindowId window : screen.windowsTitled(menuTitle, program->pid()))
            if (screen.viewable(window)) menu = window;
        return menu.has_value();
    });
    ASSERT_TRUE(menu) << "the menu never appeared: " << disc.programOutput();
    const Image want = Artwork::get().menu();
    long differing = 0;
    const bool matched = waitUntil([&] {
        const std::optional<Image> shot = screen.capture(*menu);
        if (!shot || shot->width != want.width || shot->height != want.height) return false;
        differing = 0;
        for (int y = 0; y < want.height; ++y)
            for (int x = 0; x < want.width; ++x)
                differing += channelDistance(shot->at(x, y), want.at(x, y)) > c.tolerance;
        return differing == 0;
    });
    EXPECT_TRUE(matched) << differing << " pixels differ from the artwork by more than " << c.tolerance;
}

INSTANTIATE_TEST_SUITE_P(Depths, ScreenDepthTest,
                         ::testing::Values(DepthCase{16, {}, 8}, DepthCase{24}, DepthCase{30, {}, 1}),
                         [](const ::testing::TestParamInfo<DepthCase>& info) {
                             return std::to_string(info.param.depth) + "Bits";
                         });

}  // namespace
}  // namespace e2e

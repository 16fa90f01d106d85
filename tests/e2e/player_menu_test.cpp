// The video's own right-click menu during the intro: Stop goes to the menu at once, Pause holds
// the intro on its frame until Play.
#include <thread>

#include "clips.h"
#include "e2e_test.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr Rect video{76, 127, 640, 360};  // where a 640 x 360 clip lands
constexpr Point rightClickAt{250, 230};   // inside it, with room for the menu below and right
constexpr int menuWidth = 96, rowHeight = 24;
enum Row { play = 0, pause = 1, stop = 2 };

class PlayerMenuTest : public E2eTest {
protected:
    std::optional<WindowId> startIntro(int clipSeconds) {
        disc.putClip(clip({clipSeconds, 640, 360}));
        disc.putCommandIni("explorer\r\n");
        startProgram();
        const std::optional<WindowId> intro = waitForViewable(introTitle);
        EXPECT_TRUE(intro) << "the intro never appeared";
        if (intro) {
            EXPECT_TRUE(waitUntil([&] {
                const std::optional<Image> shot = display->capture(*intro);
                return shot && litBounds(*shot, video) == video;
            })) << "the video never showed";
        }
        return intro;
    }

    // The part of the video that stays the same between two pictures taken a moment apart, while
    // the rest of the frame changes colour.
    std::optional<Rect> stillPart(WindowId intro) {
        const std::optional<Image> before = display->capture(intro, video);
        std::this_thread::sleep_for(200ms);
        const std::optional<Image> after = display->capture(intro, video);
        if (!before || !after) return std::nullopt;
        Image same(video.width, video.height);
        for (int y = 0; y < video.height; ++y) {
            for (int x = 0; x < video.width; ++x) same.at(x, y) = before->at(x, y) == after->at(x, y) ? 0xFFFFFF : 0;
        }
        std::optional<Rect> part = litBounds(same, {0, 0, video.width, video.height});
        if (part) part = Rect{part->x + video.x, part->y + video.y, part->width, part->height};
        return part;
    }

    // The part of the video that differs from `before`.
    std::optional<Rect> changedPart(WindowId intro, const Image& before) {
        const std::optional<Image> now = display->capture(intro, video);
        if (!now) return std::nullopt;
        Image changed(video.width, video.height);
        for (int y = 0; y < video.height; ++y) {
            for (int x = 0; x < video.width; ++x) changed.at(x, y) = now->at(x, y) != before.at(x, y) ? 0xFFFFFF : 0;
        }
        std::optional<Rect> part = litBounds(changed, {0, 0, video.width, video.height});
        if (part) part = Rect{part->x + video.x, part->y + video.y, part->width, part->height};
        return part;
    }

    // Right-clicks the video and checks that the menu opened with its corner at the pointer: while
    // the video moves, the menu is the part that holds still; while it is paused, the part that
    // changed.
    ::testing::AssertionResult openMenu(WindowId intro, bool videoMoving) {
        hand->moveAlong({{onScreen(intro, rightClickAt)}});
        const std::optional<Image> before = display->capture(intro, video);
        if (!before) return ::testing::AssertionFailure() << "no picture of the intro";
        hand->click(3);
        std::optional<Rect> part;
        const auto opened = [&] {
            part = videoMoving ? stillPart(intro) : changedPart(intro, *before);
            return part && part->x == rightClickAt.x && part->y == rightClickAt.y && part->width == menuWidth &&
                   part->height >= 3 * rowHeight && part->height <= 3 * rowHeight + 2;
        };
        if (waitUntil(opened, 5s)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "no menu at the pointer; the part of the video that " << (videoMoving ? "holds still" : "changed")
               << " is " << (part ? toString(*part) : "nothing");
    }

    void choose(WindowId intro, Row row) {
        const Point item{rightClickAt.x + menuWidth / 2, rightClickAt.y + row * rowHeight + rowHeight / 2 + 1};
        hand->moveAlong({{onScreen(intro, item), 3}});
        hand->click(1);
    }
};

TEST_F(PlayerMenuTest, StopGoesToTheMenuAtOnce) {
    const std::optional<WindowId> intro = startIntro(20);
    ASSERT_TRUE(intro);
    ASSERT_TRUE(openMenu(*intro, true));
    choose(*intro, stop);
    // Well inside the clip's twenty seconds: only Stop can have brought the menu up by then.
    EXPECT_TRUE(waitForViewable(menuTitle, 8s)) << "the menu did not come up after Stop";
    EXPECT_TRUE(noneViewable(introTitle)) << "the intro stays up after Stop";
}

TEST_F(PlayerMenuTest, PauseHoldsTheIntroUntilPlay) {
    constexpr int clipSeconds = 4;
    const std::optional<WindowId> intro = startIntro(clipSeconds);
    ASSERT_TRUE(intro);
    const auto shown = std::chrono::steady_clock::now();
    ASSERT_TRUE(openMenu(*intro, true));
    choose(*intro, pause);

    // Once the menu has closed, the whole video holds still.
    EXPECT_TRUE(waitUntil([&] { return stillPart(*intro) == video; }, 5s)) << "the video does not stop moving";
    // Past the clip's own end, the intro is still there.
    std::this_thread::sleep_until(shown + std::chrono::seconds(clipSeconds) + 2s);
    EXPECT_TRUE(display->viewable(*intro)) << "the intro went away while paused";
    EXPECT_TRUE(noneViewable(menuTitle)) << "the menu came up while the intro was paused";
    EXPECT_EQ(stillPart(*intro), video) << "the video moved while paused";

    ASSERT_TRUE(openMenu(*intro, false)) << "while paused";
    choose(*intro, play);
    EXPECT_TRUE(waitForViewable(menuTitle, 15s)) << "the clip did not play on to its end after Play";
}

}  // namespace
}  // namespace e2e

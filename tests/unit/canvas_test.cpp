#include "runtime/pictures/canvas.h"

#include <gtest/gtest.h>

namespace {

struct AroundCase {
    const char* name;
    rt::PixelRect hole;
    rt::PixelRect clip;
};

class FillAround : public ::testing::TestWithParam<AroundCase> {};

// Every pixel of the rectangle outside the hole and inside the clip is filled; nothing else is touched.
TEST_P(FillAround, FillsTheRectangleOutsideTheHoleWithinTheClip) {
    const AroundCase& c = GetParam();
    const rt::PixelRect rect{2, 1, 12, 9};
    rt::Image image(16, 12, 0x123456);
    rt::fillAround(image, rect, c.hole, 0, c.clip);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const bool filled = rect.contains({x, y}) && !c.hole.contains({x, y}) && c.clip.contains({x, y});
            EXPECT_EQ(image.at(x, y), filled ? 0u : 0x123456u) << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Holes, FillAround,
                         ::testing::Values(AroundCase{"Centred", {5, 3, 4, 4}, {0, 0, 16, 12}},
                                           AroundCase{"TouchingTheLeftAndTop", {2, 1, 5, 5}, {0, 0, 16, 12}},
                                           AroundCase{"OverhangingTheRight", {10, 4, 9, 2}, {0, 0, 16, 12}},
                                           AroundCase{"WholeRectangle", {2, 1, 12, 9}, {0, 0, 16, 12}},
                                           AroundCase{"Empty", {6, 6, 0, 0}, {0, 0, 16, 12}},
                                           AroundCase{"Outside", {20, 20, 3, 3}, {0, 0, 16, 12}},
                                           AroundCase{"Clipped", {5, 3, 4, 4}, {4, 2, 6, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

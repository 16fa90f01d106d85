#pragma once

#include <vector>

#include "runtime/geometry.h"
#include "runtime/pictures/image.h"

namespace rt::mediafoundation {

// Resizes pictures by area averaging: each output pixel is the mean of the source area it covers, weighted by how
// much of each source pixel lies inside it, so a picture shrunk a long way keeps its detail evened out rather than
// picked at random. Growing (wide pixels made square) blends the two nearest pixels. The weights are kept for as
// long as the sizes stay the same.
class AreaAverageScaler {
public:
    void scale(const rt::Image& from, rt::Image& to);

private:
    struct Tap {
        int first = 0;               // first source pixel
        std::vector<float> weights;  // one per source pixel from `first` on; they add up to one
    };
    static std::vector<Tap> tapsFor(int from, int to);

    rt::PixelSize from_;
    rt::PixelSize to_;
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    std::vector<float> between_;  // the picture scaled across but not yet down, three channels a pixel
};

}  // namespace rt::mediafoundation

#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/pictures/image.h"

namespace rt::playback {

// Recycles the images the listener has let go of, so that steady playing allocates nothing per picture. A reader
// writes each picture into an image it takes from here; the one on screen and the one on its way stay untouched.
class PicturePool {
public:
    // An image of this size that nobody else holds.
    std::shared_ptr<rt::Image> take(rt::PixelSize size);

private:
    std::vector<std::shared_ptr<rt::Image>> pool_;
    std::size_t nextEviction_ = 0;
};

}  // namespace rt::playback

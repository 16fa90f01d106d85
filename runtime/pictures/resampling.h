#pragma once

#include <map>
#include <memory>

#include "runtime/geometry.h"
#include "runtime/pictures/image.h"
#include "runtime/pictures/picture.h"

namespace rt {

// A picture resampled to another size with a tent filter as wide as a source pixel or a
// destination pixel, whichever is wider: bilinear when it grows, an average over the area each
// pixel covers when it shrinks, so neither blocks nor lost rows show.
Image resampled(const Image& source, PixelSize size);

// The pictures of one window as they are drawn at its scale. A picture is drawn at its own size
// times the scale: at 1 as it is; where the art carries a picture at twice the size, that one at 2
// and, shrunk, from 1.5 up; otherwise the picture itself grown. Each is resampled once, the first
// time it is drawn at a scale, and kept until the scale changes: drawing never resamples.
class ScaledPictures {
public:
    double scale() const { return scale_; }
    void setScale(double scale);
    const Image& of(const Picture& picture);
    // How many pictures have been resampled so far.
    int resamplings() const { return resamplings_; }

private:
    double scale_ = 1.0;
    int resamplings_ = 0;
    // Keyed by the picture, which the entry keeps alive so that its address is not reused.
    std::map<const Image*, std::pair<Picture, std::shared_ptr<const Image>>> made_;
};

}  // namespace rt

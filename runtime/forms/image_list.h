#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/pictures/picture.h"

namespace rt {

// A picture list: pictures numbered from 1, looked up by number only. It hands each picture out
// whole at its own size, whatever its nominal image size; the list itself is never shown.
class ImageList {
public:
    struct ListImage {
        rt::Picture Picture;
    };

    ImageList(PixelSize imageSize, std::uint32_t maskColour) : imageSize_(imageSize), maskColour_(maskColour) {}

    void add(rt::Picture picture) { images_.push_back({std::move(picture)}); }
    // Item `index` of the list, from 1. Raises RuntimeError for a number outside the list.
    const ListImage& ListImages(int index) const;
    int count() const { return static_cast<int>(images_.size()); }

    PixelSize imageSize() const { return imageSize_; }
    std::uint32_t maskColour() const { return maskColour_; }

private:
    PixelSize imageSize_;
    std::uint32_t maskColour_;
    std::vector<ListImage> images_;
};

}  // namespace rt

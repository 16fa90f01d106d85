#include "runtime/forms/picture_area.h"

#include "runtime/forms/form.h"
#include "runtime/pictures/canvas.h"

namespace rt {

void PictureArea::setPicture(rt::Picture picture) {
    if (picture == picture_) return;
    picture_ = std::move(picture);
    invalidate();
}

void PictureArea::paint(Image& contents, const PixelRect& clip) const {
    if (!picture_) return;
    const PixelRect area = pixelRect();
    drawImage(contents, form().atScale(picture_), {area.x, area.y}, clip.intersect(area));
}

}  // namespace rt

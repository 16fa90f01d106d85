#pragma once

#include "runtime/forms/control.h"
#include "runtime/pictures/picture.h"

namespace rt {

// A picture area: shows its picture unscaled from its top-left corner, or nothing. Even when empty
// it receives the pointer events in its rectangle, which is how the menu's invisible hot areas work.
class PictureArea final : public Control {
public:
    using Control::Control;

    const rt::Picture& Picture() const { return picture_; }
    // Assigning the picture the area already shows changes nothing on the screen, so it draws nothing.
    void setPicture(rt::Picture picture);

    void paint(Image& contents, const PixelRect& clip) const override;

private:
    rt::Picture picture_;
};

}  // namespace rt

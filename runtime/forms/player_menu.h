#pragma once

#include "runtime/geometry.h"
#include "runtime/pictures/image.h"

namespace rt {

// The media player's own right-click menu: Play, Pause and Stop, drawn over the video. It knows
// where it is and which item is under the pointer; the player carries out the choice.
class PlayerMenu {
public:
    enum class Choice { none, play, pause, stop };

    bool isOpen() const { return open_; }
    bool justOpened() const { return justOpened_; }
    void settle() { justOpened_ = false; }

    // Each returns the rectangle that must be drawn again.
    PixelRect open(PixelPoint at, const PixelRect& within);
    PixelRect close();
    PixelRect hover(PixelPoint position);

    Choice choiceAt(PixelPoint position) const;
    void paint(Image& contents, const PixelRect& clip) const;

    static constexpr int itemHeight = 24;
    static constexpr int width = 96;

private:
    int itemAt(PixelPoint position) const;

    bool open_ = false;
    bool justOpened_ = false;
    PixelRect rect_{};
    int hovered_ = -1;
};

}  // namespace rt

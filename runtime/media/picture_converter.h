#pragma once

#include <memory>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/image.h"
#include "runtime/media/ffmpeg_handles.h"

namespace rt::media {

// Turns decoded video frames into images of 0x00RRGGBB pixels at their display size. It keeps one scaler for as
// long as the frames keep their shape and format, and recycles the images the listener has let go of, so steady
// playing allocates nothing per frame.
//
// The scaler writes whole vectors and may run past the end of a row whose width is not a multiple of its vector
// width, so it never writes into an image (whose rows are exactly width × 4 bytes) but into a scratch picture of
// aligned, padded rows that this converter owns. Copying the rows out clears each pixel's unused byte on the way,
// which had to be done in a pass of its own anyway.
class PictureConverter {
public:
    explicit PictureConverter(rt::PixelSize area) : area_(area) {}

    // Null when the frame has no usable size or format.
    std::shared_ptr<const rt::Image> convert(const AVFrame& frame);

    // What the scaler is made for.
    struct Setup {
        int sourceWidth = 0;
        int sourceHeight = 0;
        int sourceFormat = -1;
        bool fullRange = false;
        int colourSpace = -1;
        rt::PixelSize shown;
        bool operator==(const Setup&) const = default;
    };

private:
    bool prepare(const Setup& setup);
    void copyOut(rt::Image& image) const;
    std::shared_ptr<rt::Image> freeImage(rt::PixelSize size);

    rt::PixelSize area_;
    Setup setup_;
    ff::ScalerPtr scaler_;
    ff::BufferPtr scratch_;
    int scratchStride_ = 0;
    std::vector<std::shared_ptr<rt::Image>> pool_;
    std::size_t nextEviction_ = 0;
};

}  // namespace rt::media

#pragma once

#include <cstdint>

#include "runtime/geometry.h"
#include "runtime/media/ffmpeg_handles.h"
#include "runtime/media/reader_module.h"

namespace rt::media {

// Turns decoded video frames into pictures of 0x00RRGGBB pixels at their display size, written where the caller's
// allocator says (the program recycles its pictures, so steady playing allocates nothing per frame). It keeps one
// scaler for as long as the frames keep their shape and format.
//
// The scaler writes whole vectors and may run past the end of a row whose width is not a multiple of its vector
// width, so it never writes into a picture (whose rows are exactly width × 4 bytes) but into a scratch picture of
// aligned, padded rows that this converter owns. Copying the rows out clears each pixel's unused byte on the way,
// which had to be done in a pass of its own anyway.
class PictureConverter {
public:
    explicit PictureConverter(rt::PixelSize area) : area_(area) {}

    // False when the frame has no usable size or format, or the allocator has no room.
    bool convert(const AVFrame& frame, discmenu_picture_allocator allocate, void* context);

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
    void copyOut(std::uint32_t* pixels, rt::PixelSize size) const;

    rt::PixelSize area_;
    Setup setup_;
    ff::ScalerPtr scaler_;
    ff::BufferPtr scratch_;
    int scratchStride_ = 0;
};

}  // namespace rt::media

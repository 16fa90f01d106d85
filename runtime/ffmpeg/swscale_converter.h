#pragma once

#include <cstdint>

#include "runtime/ffmpeg/conversion_setup.h"
#include "runtime/ffmpeg/ffmpeg_handles.h"
#include "runtime/ffmpeg/reader_module.h"
#include "runtime/ffmpeg/yuv_picture_writer.h"
#include "runtime/geometry.h"
#include "runtime/playback/display_size.h"

namespace rt::ffmpeg {

// Turns decoded video frames into pictures of 0x00RRGGBB pixels at their display size, written where the caller's
// allocator says (the program recycles its pictures, so steady playing allocates nothing per frame).
//
// The formats decoders nearly always give, planar YUV of 8 bits, go through YuvPictureWriter, which writes the
// picture directly. Any other goes through FFmpeg's scaler, kept for as long as the frames keep their shape and
// format. That scaler writes whole vectors and may run past the end of a row whose width is not a multiple of its
// vector width, so it never writes into a picture (whose rows are exactly width × 4 bytes) but into a scratch picture
// of aligned, padded rows that this converter owns. Copying the rows out clears each pixel's unused byte on the way,
// which the scaler leaves undefined.
class SwscaleConverter {
public:
    explicit SwscaleConverter(playback::ShowingArea area) : area_(area) {}

    // False when the frame has no usable size or format, or the allocator has no room.
    bool convert(const AVFrame& frame, discmenu_picture_allocator allocate, void* context);

    using Setup = ConversionSetup;

private:
    bool prepareScaler(const Setup& setup);
    void copyOut(std::uint32_t* pixels, rt::PixelSize size) const;

    playback::ShowingArea area_;
    Setup setup_;
    YuvPictureWriter yuv_;
    ff::ScalerPtr scaler_;
    ff::BufferPtr scratch_;
    int scratchStride_ = 0;
};

}  // namespace rt::ffmpeg

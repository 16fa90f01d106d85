#include "runtime/sdl/png_picture.h"

#include <png.h>

#include <csetjmp>
#include <memory>
#include <string>
#include <vector>

#include "runtime/runtime_error.h"

namespace rt::sdl {

namespace {

// libpng reports a fatal error by jumping back to the step that called it, through png_jmpbuf;
// each step is a function of its own whose frame holds nothing that needs destroying.
struct PngReading {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::span<const std::uint8_t> rest;
    std::string message;

    PngReading() {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, failed, ignore);
        if (png) info = png_create_info_struct(png);
    }
    ~PngReading() { png_destroy_read_struct(&png, &info, nullptr); }
    PngReading(const PngReading&) = delete;
    PngReading& operator=(const PngReading&) = delete;

    static void failed(png_structp png, png_const_charp message) {
        static_cast<PngReading*>(png_get_error_ptr(png))->message = message;
        png_longjmp(png, 1);
    }
    // A warning (a damaged ancillary chunk) is no error: libpng goes on, as SDL_image let it.
    static void ignore(png_structp, png_const_charp) {}
    static void read(png_structp png, png_bytep data, png_size_t length) {
        auto* reading = static_cast<PngReading*>(png_get_io_ptr(png));
        if (length > reading->rest.size()) png_error(png, "the PNG data ends early");
        std::copy_n(reading->rest.data(), length, data);
        reading->rest = reading->rest.subspan(length);
    }
};

// Reads the header and sets every colour type to come out as eight-bit blue, green, red and alpha:
// in memory, the runtime's 0xAARRGGBB.
bool readHeader(PngReading& reading, png_uint_32& width, png_uint_32& height) {
    if (setjmp(png_jmpbuf(reading.png))) return false;
    png_set_read_fn(reading.png, &reading, PngReading::read);
    png_read_info(reading.png, reading.info);
    png_set_expand(reading.png);  // palette to colours, tRNS to alpha, grey of under 8 bits to 8
    png_set_strip_16(reading.png);
    png_set_gray_to_rgb(reading.png);
    png_set_add_alpha(reading.png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(reading.png);
    png_set_interlace_handling(reading.png);
    png_read_update_info(reading.png, reading.info);
    width = png_get_image_width(reading.png, reading.info);
    height = png_get_image_height(reading.png, reading.info);
    return png_get_rowbytes(reading.png, reading.info) == static_cast<png_size_t>(width) * 4;
}

bool readRows(PngReading& reading, png_bytep* rows) {
    if (setjmp(png_jmpbuf(reading.png))) return false;
    png_read_image(reading.png, rows);
    return true;
}

[[noreturn]] void notAPicture(const PngReading& reading) {
    throw RuntimeError(error::invalidPicture, RuntimeMessage::invalidPictureBecause,
                       {reading.message.empty() ? std::string("not a PNG libpng reads") : reading.message});
}

}  // namespace

std::shared_ptr<Image> decodePng(std::span<const std::uint8_t> bytes) {
    PngReading reading;
    if (!reading.info) throw RuntimeError(error::invalidPicture, RuntimeMessage::invalidPictureBecause, {"no memory"});
    reading.rest = bytes;
    png_uint_32 width = 0, height = 0;
    if (!readHeader(reading, width, height)) notAPicture(reading);
    auto image = std::make_shared<Image>(static_cast<int>(width), static_cast<int>(height));
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = reinterpret_cast<png_bytep>(image->row(static_cast<int>(y)));
    if (!readRows(reading, rows.data())) notAPicture(reading);
    return image;
}

}  // namespace rt::sdl

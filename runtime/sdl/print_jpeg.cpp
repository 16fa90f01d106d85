#include "runtime/sdl/print_jpeg.h"

// jpeglib.h uses size_t and FILE without including their headers.
#include <cstddef>
#include <cstdio>
//
#include <jpeglib.h>

#include <csetjmp>
#include <memory>
#include <string>
#include <vector>

#include "runtime/pictures/picture_colour.h"
#include "runtime/runtime_error.h"

namespace rt::sdl {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return. It jumps back to the
// step that called libjpeg; each step is a function of its own whose frame holds nothing that needs
// destroying, so the jump skips no destructor.
struct JpegErrors {
    jpeg_error_mgr manager{};
    std::jmp_buf escape{};
    char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void escape(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->escape, 1);
}

// Warnings (a damaged stretch of data) are not errors: libjpeg goes on, as SDL_image lets it.
void ignore(j_common_ptr, int) {}

struct Decompression {
    JpegErrors errors;
    jpeg_decompress_struct info{};
    bool created = false;

    Decompression() {
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = escape;
        errors.manager.emit_message = ignore;
    }
    ~Decompression() {
        if (created) jpeg_destroy_decompress(&info);
    }
    Decompression(const Decompression&) = delete;
    Decompression& operator=(const Decompression&) = delete;
};

bool readHeader(Decompression& jpeg, std::span<const std::uint8_t> bytes) {
    if (setjmp(jpeg.errors.escape)) return false;
    jpeg_create_decompress(&jpeg.info);
    jpeg.created = true;
    jpeg_mem_src(&jpeg.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&jpeg.info, TRUE);
    return true;
}

bool startInks(Decompression& jpeg) {
    if (setjmp(jpeg.errors.escape)) return false;
    // libjpeg turns YCCK into CMYK itself; the samples keep the inversion they were stored with.
    jpeg.info.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&jpeg.info);
    return true;
}

bool readRow(Decompression& jpeg, std::uint8_t* row) {
    if (setjmp(jpeg.errors.escape)) return false;
    JSAMPROW rows[1] = {row};
    return jpeg_read_scanlines(&jpeg.info, rows, 1) == 1;
}

[[noreturn]] void notAPicture(const Decompression& jpeg) {
    const std::string reason = jpeg.errors.message[0] ? jpeg.errors.message : "the JPEG data ends early";
    throw RuntimeError(error::invalidPicture, RuntimeMessage::invalidPictureBecause, {reason});
}

bool isJpeg(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

}  // namespace

std::optional<Picture> decodePrintJpeg(std::span<const std::uint8_t> bytes) {
    if (!isJpeg(bytes)) return std::nullopt;
    Decompression jpeg;
    // A JPEG whose header libjpeg cannot read is SDL_image's to refuse, in its own words.
    if (!readHeader(jpeg, bytes)) return std::nullopt;
    if (jpeg.info.jpeg_color_space != JCS_CMYK && jpeg.info.jpeg_color_space != JCS_YCCK) return std::nullopt;
    if (!startInks(jpeg) || jpeg.info.output_components != 4) notAPicture(jpeg);
    // Adobe's programs, which write nearly every print JPEG, store each ink inverted (255 for none)
    // and say so with their APP14 marker; the imaging component of Windows reads them the same way.
    const bool inverted = jpeg.info.saw_Adobe_marker;
    auto image =
        std::make_shared<Image>(static_cast<int>(jpeg.info.output_width), static_cast<int>(jpeg.info.output_height));
    // Each row's inks are read into the row's own pixels, four bytes for four, and turned into
    // light where they lie.
    for (int y = 0; y < image->height; ++y) {
        auto* inks = reinterpret_cast<std::uint8_t*>(image->row(y));
        if (!readRow(jpeg, inks)) notAPicture(jpeg);
        if (inverted) {
            for (int i = 0; i < 4 * image->width; ++i) inks[i] = static_cast<std::uint8_t>(255 - inks[i]);
        }
        rgbFromInkRow(inks, image->row(y), image->width);
    }
    return image;
}

}  // namespace rt::sdl

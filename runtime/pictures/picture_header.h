#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace rt {

// The picture formats both programs show: each is decoded by the system's own decoders (SDL_image,
// libjpeg and libpng on Linux, WIC on Windows), and only in the forms every one of those decoders
// reads, so that a picture shows on both systems or on neither.
enum class PictureFormat { jpeg, png, bmp };

// "JPEG", "PNG" or "BMP".
const char* formatName(PictureFormat format);

// What a picture's first bytes declare, read without decoding a pixel.
struct PictureHeader {
    PictureFormat format = PictureFormat::jpeg;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Why a picture's bytes are refused before any decoder sees them.
struct PictureRefusal {
    enum class Kind {
        otherFormat,  // a picture of another format, named in `format`
        notAPicture,  // bytes of no format recognised
        cutShort,     // a JPEG, PNG or BMP whose header ends early (`format`)
        damaged,      // a JPEG, PNG or BMP whose header is not of its format (`format`, `detail`)
        formNotRead,  // a JPEG, PNG or BMP of a form one of the decoders does not read (`format`, `detail`)
    };
    Kind kind = Kind::notAPicture;
    // The format's usual name: "GIF", "WebP"..., or "JPEG", "PNG", "BMP".
    std::string format;
    // The part of the header at fault, in the format's own terms ("SOF3", "colour type 2, bit depth 4",
    // "compression 4"): the same in every language.
    std::string detail;
};

// The header, or why the bytes are refused. Reads only within `bytes`, whatever they hold.
struct PictureHeaderReading {
    std::optional<PictureHeader> header;
    PictureRefusal refusal;  // when there is no header
};

PictureHeaderReading readPictureHeader(std::span<const std::uint8_t> bytes);

}  // namespace rt

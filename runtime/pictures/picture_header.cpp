#include "runtime/pictures/picture_header.h"

#include <cstddef>

#include "runtime/pictures/other_picture_format.h"

namespace rt {

namespace {

using Kind = PictureRefusal::Kind;

PictureHeaderReading refused(Kind kind, PictureFormat format, std::string detail = {}) {
    return {std::nullopt, PictureRefusal{kind, formatName(format), std::move(detail)}};
}

PictureHeaderReading declared(PictureFormat format, std::uint32_t width, std::uint32_t height) {
    return {PictureHeader{format, width, height}, {}};
}

std::uint32_t bigEndian16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 8 | b[at + 1];
}
std::uint32_t bigEndian32(std::span<const std::uint8_t> b, std::size_t at) {
    return bigEndian16(b, at) << 16 | bigEndian16(b, at + 2);
}
std::uint32_t littleEndian16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at + 1]) << 8 | b[at];
}
std::uint32_t littleEndian32(std::span<const std::uint8_t> b, std::size_t at) {
    return littleEndian16(b, at + 2) << 16 | littleEndian16(b, at);
}

bool startsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> prefix) {
    if (bytes.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (bytes[i] != prefix[i]) return false;
    return true;
}

// --- JPEG: the markers are walked to the frame header, whose kind says how the picture is coded.

PictureHeaderReading jpegFrame(std::span<const std::uint8_t> b, std::size_t at, std::size_t length) {
    constexpr auto jpeg = PictureFormat::jpeg;
    if (length < 8) return refused(Kind::damaged, jpeg, "SOF length " + std::to_string(length));
    const std::uint32_t precision = b[at + 4];
    const std::uint32_t height = bigEndian16(b, at + 5);
    const std::uint32_t width = bigEndian16(b, at + 7);
    const std::uint32_t components = b[at + 9];
    // Both decoders are built for 8-bit samples; a 12-bit JPEG decodes on neither.
    if (precision != 8) return refused(Kind::formNotRead, jpeg, "precision " + std::to_string(precision));
    // Grey, YCbCr or RGB, and CMYK or YCCK: what both turn into colours.
    if (components != 1 && components != 3 && components != 4)
        return refused(Kind::formNotRead, jpeg, "components " + std::to_string(components));
    if (length != 8 + 3 * components) return refused(Kind::damaged, jpeg, "SOF length " + std::to_string(length));
    for (std::uint32_t c = 0; c < components; ++c) {
        const std::uint32_t sampling = b[at + 11 + 3 * c];
        const std::uint32_t across = sampling >> 4, down = sampling & 0x0F;
        if (across < 1 || across > 4 || down < 1 || down > 4)
            return refused(Kind::damaged, jpeg, "sampling " + std::to_string(across) + "x" + std::to_string(down));
    }
    return declared(jpeg, width, height);
}

PictureHeaderReading jpegHeader(std::span<const std::uint8_t> b) {
    constexpr auto jpeg = PictureFormat::jpeg;
    std::size_t at = 2;  // after the start of image
    for (;;) {
        if (at >= b.size()) return refused(Kind::cutShort, jpeg);
        if (b[at] != 0xFF) return refused(Kind::damaged, jpeg, "no marker at byte " + std::to_string(at));
        // A marker may be preceded by any number of fill bytes.
        while (at + 1 < b.size() && b[at + 1] == 0xFF) ++at;
        if (at + 1 >= b.size()) return refused(Kind::cutShort, jpeg);
        const std::uint8_t marker = b[at + 1];
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;  // markers without a segment
            continue;
        }
        if (marker == 0x00 || marker == 0xD8 || marker == 0xD9 || marker == 0xDA) {
            // The image data or its end before any frame header: nothing says what the picture is.
            return refused(Kind::damaged, jpeg, "no SOF before marker " + std::to_string(marker));
        }
        if (at + 4 > b.size()) return refused(Kind::cutShort, jpeg);
        const std::size_t length = bigEndian16(b, at + 2);
        if (length < 2) return refused(Kind::damaged, jpeg, "segment length " + std::to_string(length));
        if (at + 2 + length > b.size()) return refused(Kind::cutShort, jpeg);
        switch (marker) {
            case 0xC0:  // baseline
            case 0xC1:  // extended sequential
            case 0xC2:  // progressive
                return jpegFrame(b, at, length);
            case 0xC3:  // lossless
            case 0xC5:  // the differential (hierarchical) kinds
            case 0xC6:
            case 0xC7:
            case 0xC9:  // arithmetic coding, which Windows' decoder lacks
            case 0xCA:
            case 0xCB:
            case 0xCD:
            case 0xCE:
            case 0xCF:
                return refused(Kind::formNotRead, jpeg, "SOF" + std::to_string(marker - 0xC0));
            case 0xDE:  // a hierarchical picture's own header
                return refused(Kind::formNotRead, jpeg, "DHP");
            default:
                at += 2 + length;
        }
    }
}

// --- PNG: the image header is the first chunk, at a fixed place.

bool pngDepthAllowed(std::uint32_t colourType, std::uint32_t depth) {
    switch (colourType) {
        case 0:  // grey
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:  // palette
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:  // RGB
        case 4:  // grey and alpha
        case 6:  // RGB and alpha
            return depth == 8 || depth == 16;
        default:
            return false;
    }
}

PictureHeaderReading pngHeader(std::span<const std::uint8_t> b) {
    constexpr auto png = PictureFormat::png;
    // The signature, the chunk's length and type, and its 13 bytes.
    if (b.size() < 8 + 8 + 13) return refused(Kind::cutShort, png);
    constexpr std::uint8_t ihdr[] = {'I', 'H', 'D', 'R'};
    if (bigEndian32(b, 8) != 13 || !startsWith(b.subspan(12), ihdr)) return refused(Kind::damaged, png, "IHDR");
    const std::uint32_t width = bigEndian32(b, 16);
    const std::uint32_t height = bigEndian32(b, 20);
    if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
        return refused(Kind::damaged, png, "size " + std::to_string(width) + "x" + std::to_string(height));
    const std::uint32_t depth = b[24], colourType = b[25];
    if (!pngDepthAllowed(colourType, depth))
        return refused(Kind::damaged, png,
                       "colour type " + std::to_string(colourType) + ", bit depth " + std::to_string(depth));
    if (b[26] != 0) return refused(Kind::damaged, png, "compression method " + std::to_string(b[26]));
    if (b[27] != 0) return refused(Kind::damaged, png, "filter method " + std::to_string(b[27]));
    if (b[28] > 1) return refused(Kind::damaged, png, "interlace method " + std::to_string(b[28]));
    return declared(png, width, height);
}

// --- BMP: the forms SDL's loader and WIC both read. Those are the Windows headers of 40, 108 and 124
// bytes and OS/2's 12-byte one; uncompressed 1, 4, 8, 16, 24 and 32 bits; RLE8 and RLE4, bottom-up
// only as the format has them; 16 and 32 bits with the masks of the usual 5-5-5, 5-6-5 and 8-8-8
// layouts. Other header sizes, 2 and 64 bits, JPEG or PNG inside, and masks of other layouts are read
// by one decoder and not the other.

constexpr std::size_t bmpFileHeader = 14;

PictureHeaderReading bmpPixelsWithin(std::span<const std::uint8_t> b, std::size_t headerEnd, std::uint32_t width,
                                     std::uint32_t height, std::uint32_t bits, bool compressed) {
    constexpr auto bmp = PictureFormat::bmp;
    const std::uint32_t pixelsAt = littleEndian32(b, 10);
    if (pixelsAt < headerEnd) return refused(Kind::damaged, bmp, "pixel offset " + std::to_string(pixelsAt));
    if (pixelsAt > b.size()) return refused(Kind::cutShort, bmp);
    if (!compressed) {
        // Every row is padded to a whole number of 4-byte words.
        const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
        if (rowBytes * height > b.size() - pixelsAt) return refused(Kind::cutShort, bmp);
    }
    return declared(bmp, width, height);
}

PictureHeaderReading bmpCoreHeader(std::span<const std::uint8_t> b) {
    constexpr auto bmp = PictureFormat::bmp;
    if (b.size() < bmpFileHeader + 12) return refused(Kind::cutShort, bmp);
    const std::uint32_t width = littleEndian16(b, 18), height = littleEndian16(b, 20);
    const std::uint32_t planes = littleEndian16(b, 22), bits = littleEndian16(b, 24);
    if (planes != 1) return refused(Kind::damaged, bmp, "planes " + std::to_string(planes));
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        return refused(Kind::formNotRead, bmp, "bit count " + std::to_string(bits));
    const std::size_t palette = bits <= 8 ? (std::size_t{1} << bits) * 3 : 0;
    return bmpPixelsWithin(b, bmpFileHeader + 12 + palette, width, height, bits, false);
}

PictureHeaderReading bmpInfoHeader(std::span<const std::uint8_t> b, std::uint32_t headerSize) {
    constexpr auto bmp = PictureFormat::bmp;
    if (b.size() < bmpFileHeader + headerSize) return refused(Kind::cutShort, bmp);
    const auto width = static_cast<std::int32_t>(littleEndian32(b, 18));
    const auto height = static_cast<std::int32_t>(littleEndian32(b, 22));
    const std::uint32_t planes = littleEndian16(b, 26), bits = littleEndian16(b, 28);
    const std::uint32_t compression = littleEndian32(b, 30), colours = littleEndian32(b, 46);
    if (width < 0) return refused(Kind::damaged, bmp, "width " + std::to_string(width));
    if (height == INT32_MIN) return refused(Kind::damaged, bmp, "height " + std::to_string(height));
    // A negative height lays the rows out top to bottom.
    const bool topDown = height < 0;
    const auto rows = static_cast<std::uint32_t>(topDown ? -height : height);
    if (planes != 1) return refused(Kind::damaged, bmp, "planes " + std::to_string(planes));
    std::size_t headerEnd = bmpFileHeader + headerSize;
    const auto formNotRead = [&] {
        return refused(Kind::formNotRead, bmp,
                       "bit count " + std::to_string(bits) + ", compression " + std::to_string(compression));
    };
    switch (compression) {
        case 0:  // uncompressed
            if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return formNotRead();
            break;
        case 1:  // RLE8
        case 2:  // RLE4
            if (bits != (compression == 1 ? 8u : 4u) || topDown) return formNotRead();
            break;
        case 3: {  // bit fields: the masks follow a 40-byte header and lie inside the longer ones
            if (bits != 16 && bits != 32) return formNotRead();
            const std::size_t masksAt = bmpFileHeader + 40;
            if (headerSize == 40) headerEnd += 12;
            if (b.size() < masksAt + 12) return refused(Kind::cutShort, bmp);
            const std::uint32_t red = littleEndian32(b, masksAt), green = littleEndian32(b, masksAt + 4),
                                blue = littleEndian32(b, masksAt + 8);
            const bool usual = bits == 16 ? (blue == 0x001F &&
                                             ((red == 0x7C00 && green == 0x03E0) || (red == 0xF800 && green == 0x07E0)))
                                          : (red == 0xFF0000 && green == 0xFF00 && blue == 0xFF);
            if (!usual) return refused(Kind::formNotRead, bmp, "bit fields " + std::to_string(bits));
            break;
        }
        default:
            return formNotRead();
    }
    if (bits <= 8) {
        const std::uint32_t most = 1u << bits;
        if (colours > most) return refused(Kind::damaged, bmp, "colours " + std::to_string(colours));
        headerEnd += static_cast<std::size_t>(colours == 0 ? most : colours) * 4;
    }
    return bmpPixelsWithin(b, headerEnd, static_cast<std::uint32_t>(width), rows, bits,
                           compression == 1 || compression == 2);
}

PictureHeaderReading bmpHeader(std::span<const std::uint8_t> b) {
    constexpr auto bmp = PictureFormat::bmp;
    if (b.size() < bmpFileHeader + 4) return refused(Kind::cutShort, bmp);
    const std::uint32_t headerSize = littleEndian32(b, bmpFileHeader);
    if (headerSize == 12) return bmpCoreHeader(b);
    if (headerSize == 40 || headerSize == 108 || headerSize == 124) return bmpInfoHeader(b, headerSize);
    return refused(Kind::formNotRead, bmp, "header size " + std::to_string(headerSize));
}

}  // namespace

const char* formatName(PictureFormat format) {
    switch (format) {
        case PictureFormat::jpeg:
            return "JPEG";
        case PictureFormat::png:
            return "PNG";
        case PictureFormat::bmp:
            return "BMP";
    }
    return "";
}

PictureHeaderReading readPictureHeader(std::span<const std::uint8_t> bytes) {
    constexpr std::uint8_t jpegStart[] = {0xFF, 0xD8, 0xFF};
    constexpr std::uint8_t pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    constexpr std::uint8_t bmpStart[] = {'B', 'M'};
    if (startsWith(bytes, jpegStart)) return jpegHeader(bytes);
    if (startsWith(bytes, pngSignature)) return pngHeader(bytes);
    if (startsWith(bytes, bmpStart)) return bmpHeader(bytes);
    // A file that ends inside a signature is that format's, cut short.
    if (!bytes.empty() && startsWith(jpegStart, bytes)) return refused(Kind::cutShort, PictureFormat::jpeg);
    if (!bytes.empty() && startsWith(pngSignature, bytes)) return refused(Kind::cutShort, PictureFormat::png);
    if (std::optional<std::string> other = otherPictureFormat(bytes))
        return {std::nullopt, PictureRefusal{Kind::otherFormat, std::move(*other), {}}};
    return {std::nullopt, PictureRefusal{Kind::notAPicture, {}, {}}};
}

}  // namespace rt

// Pictures made by code for the picture rule's tests: headers of every form the rule reads, and whole
// PNG and BMP files a decoder can decode (the PNG's data stored, not compressed). Header-only, so that
// the core's tests, the host's, the kit's and the Windows platform's can each use it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/menu_file.h"

namespace fixture {

using Bytes = std::vector<std::uint8_t>;

inline void put(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }
inline void big16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}
inline void big32(Bytes& out, std::uint32_t v) {
    big16(out, v >> 16);
    big16(out, v & 0xFFFF);
}
inline void little16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void little32(Bytes& out, std::uint32_t v) {
    little16(out, v & 0xFFFF);
    little16(out, v >> 16);
}
inline Bytes text(std::string_view t) { return Bytes(t.begin(), t.end()); }

// --- JPEG: a start of image, a JFIF segment, the frame header of `marker`, and the end.
struct Jpeg {
    std::uint8_t marker = 0xC0;
    std::uint32_t precision = 8;
    std::uint32_t components = 3;
    std::uint32_t width = 16;
    std::uint32_t height = 8;
    std::uint8_t sampling = 0x11;
};
inline Bytes jpeg(const Jpeg& j) {
    Bytes b{0xFF, 0xD8, 0xFF, 0xE0};
    big16(b, 16);
    put(b, std::string_view("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
    b.push_back(0xFF);  // a fill byte before the next marker
    b.insert(b.end(), {0xFF, j.marker});
    big16(b, 8 + 3 * j.components);
    b.push_back(static_cast<std::uint8_t>(j.precision));
    big16(b, j.height);
    big16(b, j.width);
    b.push_back(static_cast<std::uint8_t>(j.components));
    for (std::uint32_t c = 0; c < j.components; ++c)
        b.insert(b.end(), {static_cast<std::uint8_t>(c + 1), j.sampling, 0});
    b.insert(b.end(), {0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9});
    return b;
}

// --- PNG, whole: the rows are stored in one uncompressed deflate block, every sample zero; a large one
// is its header alone.
inline void chunk(Bytes& out, std::string_view type, const Bytes& data) {
    big32(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type.begin(), type.end());
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    // PNG's chunk check is CRC-32 as zlib computes it, the menu file's own checksum.
    big32(out, menufile::checksum(typed));
}
struct Png {
    std::uint32_t width = 6;
    std::uint32_t height = 4;
    std::uint8_t depth = 8;
    std::uint8_t colourType = 2;
    std::uint8_t interlace = 0;
};
inline Bytes png(const Png& p) {
    Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    big32(header, p.width);
    big32(header, p.height);
    header.insert(header.end(), {p.depth, p.colourType, 0, 0, p.interlace});
    chunk(b, "IHDR", header);
    if (p.colourType == 3) chunk(b, "PLTE", Bytes(3 * 2, 0x80));
    const unsigned channels[] = {1, 0, 3, 1, 2, 0, 4};
    const std::size_t bitsPerPixel = static_cast<std::size_t>(channels[p.colourType]) * p.depth;
    // Each row of each pass, with its filter byte: one pass, or Adam7's seven.
    struct Pass {
        std::uint32_t x, y, dx, dy;
    };
    const Pass whole[] = {{0, 0, 1, 1}};
    const Pass adam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                          {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::size_t raw = 0;
    for (const Pass& pass : p.interlace ? std::vector<Pass>(adam7, adam7 + 7) : std::vector<Pass>(whole, whole + 1)) {
        const std::size_t columns = p.width > pass.x ? (p.width - pass.x + pass.dx - 1) / pass.dx : 0;
        const std::size_t rows = p.height > pass.y ? (p.height - pass.y + pass.dy - 1) / pass.dy : 0;
        if (columns && rows) raw += rows * (1 + (columns * bitsPerPixel + 7) / 8);
    }
    // A picture too large for one stored block is a header alone: what the rule reads.
    if (raw > 0xFFFF) {
        chunk(b, "IEND", {});
        return b;
    }
    Bytes zlib{0x78, 0x01, 0x01};
    little16(zlib, static_cast<std::uint32_t>(raw));
    little16(zlib, static_cast<std::uint32_t>(~raw & 0xFFFF));
    zlib.insert(zlib.end(), raw, 0);
    big32(zlib, (static_cast<std::uint32_t>(raw % 65521) << 16) | 1);  // Adler-32 of zeros
    chunk(b, "IDAT", zlib);
    chunk(b, "IEND", {});
    return b;
}

// --- BMP, whole: rows of zeros (or, compressed, runs of colour 0), the palette grey.
struct Bmp {
    std::uint32_t headerSize = 40;
    std::uint32_t bits = 24;
    std::uint32_t compression = 0;
    std::int32_t width = 5;
    std::int32_t height = 3;  // negative: top-down
    std::uint32_t masks[3] = {0, 0, 0};
    std::uint32_t colours = 0;
};
inline Bytes bmp(const Bmp& m) {
    const bool core = m.headerSize == 12;
    const bool fieldsAfter = m.compression == 3 && m.headerSize == 40;
    const std::uint32_t paletteEntries = m.bits <= 8 ? (m.colours ? m.colours : 1u << m.bits) : 0;
    const std::uint32_t paletteBytes = paletteEntries * (core ? 3 : 4);
    const std::uint32_t pixelsAt = 14 + m.headerSize + (fieldsAfter ? 12 : 0) + paletteBytes;
    const std::uint32_t rows = static_cast<std::uint32_t>(m.height < 0 ? -m.height : m.height);
    Bytes pixels;
    if (m.compression == 1 || m.compression == 2) {
        for (std::uint32_t y = 0; y < rows; ++y)
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(m.width), 0, 0, 0});
        pixels.insert(pixels.end(), {0, 1});
    } else {
        const std::size_t columns = static_cast<std::size_t>(m.width < 0 ? -m.width : m.width);
        const std::size_t rowBytes = (columns * m.bits + 31) / 32 * 4;
        pixels.assign(rowBytes * rows, 0);
    }
    Bytes b{'B', 'M'};
    little32(b, pixelsAt + static_cast<std::uint32_t>(pixels.size()));
    little32(b, 0);
    little32(b, pixelsAt);
    little32(b, m.headerSize);
    if (core) {
        little16(b, static_cast<std::uint32_t>(m.width));
        little16(b, static_cast<std::uint32_t>(m.height));
        little16(b, 1);
        little16(b, m.bits);
    } else {
        little32(b, static_cast<std::uint32_t>(m.width));
        little32(b, static_cast<std::uint32_t>(m.height));
        little16(b, 1);
        little16(b, m.bits);
        little32(b, m.compression);
        little32(b, static_cast<std::uint32_t>(pixels.size()));
        little32(b, 2835);
        little32(b, 2835);
        little32(b, m.colours);
        little32(b, 0);
        if (m.headerSize > 40) {
            for (std::uint32_t mask : m.masks) little32(b, mask);
            b.resize(14 + m.headerSize, 0);
            // The colour space of V4 and V5 headers: sRGB.
            b[14 + 56] = 'B';
            b[14 + 57] = 'G';
            b[14 + 58] = 'R';
            b[14 + 59] = 's';
        }
        if (fieldsAfter)
            for (std::uint32_t mask : m.masks) little32(b, mask);
    }
    for (std::uint32_t i = 0; i < paletteEntries; ++i) {
        b.insert(b.end(), {0x80, 0x80, 0x80});
        if (!core) b.push_back(0);
    }
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// An XPM picture SDL_image decodes: 4 x 2 pixels of two colours.
inline Bytes xpm() {
    return text(
        "/* XPM */\nstatic char *p[] = {\n\"4 2 2 1\",\n\". c #FF0000\",\n\"# c #0000FF\",\n\"..##\",\n\"##..\"\n};\n");
}

// A PCX picture SDL_image decodes: 4 x 2 pixels, 24-bit, uncompressed.
inline Bytes pcx() {
    Bytes b(128, 0);
    b[0] = 0x0A;  // manufacturer
    b[1] = 5;     // version
    b[2] = 0;     // not run-length encoded
    b[3] = 8;     // bits per plane
    b[8] = 3;     // xmax
    b[10] = 1;    // ymax
    b[65] = 3;    // planes
    b[66] = 4;    // bytes per line
    b[68] = 1;    // colour palette
    b.insert(b.end(), 4 * 3 * 2, 0x40);
    return b;
}

// Whole pictures of every form the rule lets through that can be made by code, PNG and BMP, each
// with its size: what both systems' decoders must decode to that size.
struct Decodable {
    std::string name;
    Bytes bytes;
    int width, height;
};
inline std::vector<Decodable> decodableForms() {
    std::vector<Decodable> forms;
    const std::pair<std::uint8_t, std::vector<std::uint8_t>> pngDepths[] = {
        {0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    for (const auto& [type, depths] : pngDepths)
        for (std::uint8_t depth : depths)
            for (std::uint8_t interlace : {0, 1})
                forms.push_back(
                    {"PNG type " + std::to_string(type) + " depth " + std::to_string(depth) +
                         (interlace ? " interlaced" : ""),
                     png({.width = 9, .height = 5, .depth = depth, .colourType = type, .interlace = interlace}), 9, 5});
    for (std::uint32_t header : {40u, 108u, 124u})
        for (std::uint32_t bits : {1u, 4u, 8u, 16u, 24u, 32u})
            forms.push_back({"BMP header " + std::to_string(header) + " bits " + std::to_string(bits),
                             bmp({.headerSize = header, .bits = bits}), 5, 3});
    for (std::uint32_t bits : {1u, 4u, 8u, 24u})
        forms.push_back({"BMP OS/2 bits " + std::to_string(bits), bmp({.headerSize = 12, .bits = bits}), 5, 3});
    forms.push_back({"BMP top-down", bmp({.height = -3}), 5, 3});
    forms.push_back({"BMP RLE8", bmp({.bits = 8, .compression = 1}), 5, 3});
    forms.push_back({"BMP RLE4", bmp({.bits = 4, .compression = 2}), 5, 3});
    forms.push_back({"BMP 8 bits of 16 colours", bmp({.bits = 8, .colours = 16}), 5, 3});
    forms.push_back(
        {"BMP 16 bits 5-6-5", bmp({.bits = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F}}), 5, 3});
    forms.push_back({"BMP 16 bits 5-5-5 V5",
                     bmp({.headerSize = 124, .bits = 16, .compression = 3, .masks = {0x7C00, 0x03E0, 0x001F}}), 5, 3});
    forms.push_back(
        {"BMP 32 bits fields", bmp({.bits = 32, .compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF}}), 5, 3});
    return forms;
}

}  // namespace fixture

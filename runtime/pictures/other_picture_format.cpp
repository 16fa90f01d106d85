#include "runtime/pictures/other_picture_format.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace rt {

namespace {

using namespace std::string_view_literals;

std::string_view textOf(std::span<const std::uint8_t> bytes, std::size_t most) {
    return {reinterpret_cast<const char*>(bytes.data()), std::min(bytes.size(), most)};
}

struct Magic {
    std::size_t at;
    std::string_view bytes;
    const char* format;
};

// Formats told by fixed bytes at a fixed place.
constexpr Magic magics[] = {
    {0, "GIF87a"sv, "GIF"},
    {0, "GIF89a"sv, "GIF"},
    {0, "II*\0"sv, "TIFF"},
    {0, "MM\0*"sv, "TIFF"},
    {0, "II+\0"sv, "TIFF"},
    {0, "MM\0+"sv, "TIFF"},
    {0, "/* XPM */"sv, "XPM"},
    {0, "! XPM2"sv, "XPM"},
    {0, "8BPS"sv, "Photoshop (PSD)"},
    {0, "qoif"sv, "QOI"},
    {0, "DDS "sv, "DDS"},
    {0, "gimp xcf"sv, "GIMP (XCF)"},
    {0, "\x8AMNG\r\n\x1A\n"sv, "MNG"},
    {0, "\x8BJNG\r\n\x1A\n"sv, "JNG"},
    {0, "\xFF\x0A"sv, "JPEG XL"},
    {0, "\0\0\0\x0CJXL \r\n\x87\n"sv, "JPEG XL"},
    {0, "\0\0\0\x0CjP  \r\n\x87\n"sv, "JPEG 2000"},
    {0, "\xFF\x4F\xFF\x51"sv, "JPEG 2000"},
    {0, "\x76\x2F\x31\x01"sv, "OpenEXR"},
    {0, "#?RADIANCE"sv, "Radiance HDR"},
    {0, "\xD7\xCD\xC6\x9A"sv, "WMF"},
    {0, "%PDF-"sv, "PDF"},
    {0, "%!PS"sv, "PostScript"},
    {0, "\x59\xA6\x6A\x95"sv, "Sun raster"},
    {0, "\0\0\1\0"sv, "ICO"},
    {0, "\0\0\2\0"sv, "CUR"},
    {8, "WEBP"sv, "WebP"},
    {8, "ILBM"sv, "IFF ILBM"},
    {8, "PBM "sv, "IFF PBM"},
    {40, " EMF"sv, "EMF"},
};

bool at(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view magic) {
    if (bytes.size() < offset + magic.size()) return false;
    return std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// ISO media files (HEIF, AVIF) name their kind in the brand of their first box.
std::optional<std::string> isoMediaPicture(std::span<const std::uint8_t> bytes) {
    if (!at(bytes, 4, "ftyp") || bytes.size() < 12) return std::nullopt;
    const std::string_view brand = textOf(bytes.subspan(8), 4);
    if (brand == "avif" || brand == "avis") return "AVIF";
    if (brand == "heic" || brand == "heix" || brand == "heim" || brand == "heis" || brand == "hevc" ||
        brand == "hevx" || brand == "mif1" || brand == "msf1")
        return "HEIF";
    return std::nullopt;
}

// SVG is text: an XML declaration, comments or a doctype may come before its element.
bool isSvg(std::span<const std::uint8_t> bytes) {
    std::string_view text = textOf(bytes, 4096);
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    return text.starts_with("<") && text.find("<svg") != std::string_view::npos;
}

// PCX has no magic, only a header of few allowed values.
bool isPcx(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 128 || bytes[0] != 0x0A) return false;
    const std::uint8_t version = bytes[1], encoding = bytes[2], bits = bytes[3];
    return (version == 0 || (version >= 2 && version <= 5)) && encoding <= 1 &&
           (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

// Netpbm's files begin "P1" .. "P7" and white space.
bool isNetpbm(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '7' &&
           std::isspace(static_cast<unsigned char>(bytes[2]));
}

// A TGA file of version 2 ends in its signature; older ones cannot be told from any other bytes.
bool isTga(std::span<const std::uint8_t> bytes) {
    constexpr std::string_view footer = "TRUEVISION-XFILE.\0"sv;
    return bytes.size() >= footer.size() && at(bytes, bytes.size() - footer.size(), footer);
}

}  // namespace

std::optional<std::string> otherPictureFormat(std::span<const std::uint8_t> bytes) {
    for (const Magic& magic : magics)
        if (at(bytes, magic.at, magic.bytes)) {
            // RIFF and IFF hold many kinds of file; the kind follows the container's own magic.
            if (magic.at == 8 && !at(bytes, 0, magic.bytes == "WEBP" ? "RIFF" : "FORM")) continue;
            return magic.format;
        }
    if (std::optional<std::string> iso = isoMediaPicture(bytes)) return iso;
    if (isSvg(bytes)) return "SVG";
    if (isPcx(bytes)) return "PCX";
    if (isNetpbm(bytes)) return "Netpbm";
    if (isTga(bytes)) return "TGA";
    return std::nullopt;
}

}  // namespace rt

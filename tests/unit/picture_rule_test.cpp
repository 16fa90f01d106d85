// The one picture rule both programs and the kit apply before any decoder runs: the format and its
// form from the header, and the declared size against the place the picture is for.
#include "runtime/pictures/picture_rule.h"

#include <gtest/gtest.h>

#include <atomic>

#include "runtime/application.h"
#include "runtime/headless/headless_backend.h"
#include "runtime/headless/headless_system.h"
#include "runtime/pictures/picture_header.h"
#include "tests/unit/picture_fixtures.h"

namespace {

using fixture::Bytes;
using Kind = rt::PictureRefusal::Kind;
using rt::PictureFormat;

rt::PictureHeaderReading read(const Bytes& bytes) { return rt::readPictureHeader(bytes); }

struct Accepted {
    const char* name;
    Bytes bytes;
    PictureFormat format;
    std::uint32_t width, height;
};

std::vector<Accepted> acceptedCases() {
    using fixture::Bmp, fixture::Jpeg, fixture::Png;
    std::vector<Accepted> cases{
        {"JPEG baseline", fixture::jpeg({}), PictureFormat::jpeg, 16, 8},
        {"JPEG extended", fixture::jpeg({.marker = 0xC1, .width = 798, .height = 599}), PictureFormat::jpeg, 798, 599},
        {"JPEG progressive", fixture::jpeg({.marker = 0xC2}), PictureFormat::jpeg, 16, 8},
        {"JPEG grey", fixture::jpeg({.components = 1}), PictureFormat::jpeg, 16, 8},
        {"JPEG CMYK", fixture::jpeg({.components = 4, .width = 30000, .height = 30000}), PictureFormat::jpeg, 30000,
         30000},
        {"JPEG 4:2:0", fixture::jpeg({.sampling = 0x22}), PictureFormat::jpeg, 16, 8},
        {"PNG interlaced", fixture::png({.interlace = 1}), PictureFormat::png, 6, 4},
        {"PNG 30000 square", fixture::png({.width = 30000, .height = 30000}), PictureFormat::png, 30000, 30000},
        {"BMP core 24", fixture::bmp({.headerSize = 12}), PictureFormat::bmp, 5, 3},
        {"BMP core 1", fixture::bmp({.headerSize = 12, .bits = 1}), PictureFormat::bmp, 5, 3},
        {"BMP top-down", fixture::bmp({.height = -3}), PictureFormat::bmp, 5, 3},
        {"BMP RLE8", fixture::bmp({.bits = 8, .compression = 1}), PictureFormat::bmp, 5, 3},
        {"BMP RLE4", fixture::bmp({.bits = 4, .compression = 2}), PictureFormat::bmp, 5, 3},
        {"BMP 16 5-6-5", fixture::bmp({.bits = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F}}),
         PictureFormat::bmp, 5, 3},
        {"BMP 16 5-5-5 V4",
         fixture::bmp({.headerSize = 108, .bits = 16, .compression = 3, .masks = {0x7C00, 0x03E0, 0x1F}}),
         PictureFormat::bmp, 5, 3},
        {"BMP 32 fields V5",
         fixture::bmp({.headerSize = 124, .bits = 32, .compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF}}),
         PictureFormat::bmp, 5, 3},
        {"BMP 8 of 16 colours", fixture::bmp({.bits = 8, .colours = 16}), PictureFormat::bmp, 5, 3},
    };
    // Every colour type at every depth the PNG format allows.
    const std::pair<std::uint8_t, std::vector<std::uint8_t>> pngDepths[] = {
        {0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    for (const auto& [type, depths] : pngDepths)
        for (std::uint8_t depth : depths)
            cases.push_back({"PNG", fixture::png({.depth = depth, .colourType = type}), PictureFormat::png, 6, 4});
    for (std::uint32_t bits : {1u, 4u, 8u, 16u, 24u, 32u})
        for (std::uint32_t header : {40u, 108u, 124u})
            cases.push_back(
                {"BMP uncompressed", fixture::bmp({.headerSize = header, .bits = bits}), PictureFormat::bmp, 5, 3});
    return cases;
}

TEST(PictureHeader, TellsTheFormatAndDeclaredSizeOfEveryFormBothDecodersRead) {
    for (const Accepted& c : acceptedCases()) {
        SCOPED_TRACE(c.name + (" " + std::to_string(c.bytes.size())));
        const rt::PictureHeaderReading reading = read(c.bytes);
        ASSERT_TRUE(reading.header) << reading.refusal.format << " " << reading.refusal.detail;
        EXPECT_EQ(reading.header->format, c.format);
        EXPECT_EQ(reading.header->width, c.width);
        EXPECT_EQ(reading.header->height, c.height);
    }
}

// Every header cut anywhere is refused as cut short (a picture shorter than its signature is no
// picture), and is read only within its bytes: the sanitizers' build catches a read past the end.
TEST(PictureHeader, RefusesEveryHeaderCutShortReadingOnlyItsBytes) {
    for (const Accepted& c : acceptedCases()) {
        SCOPED_TRACE(c.name);
        // The JPEG fixtures' frame header ends 14 bytes before the end; the others' pixels follow it.
        const std::size_t headerEnd = c.format == PictureFormat::jpeg ? c.bytes.size() - 6 : 29;
        for (std::size_t length = 1; length < std::min(headerEnd, c.bytes.size()); ++length) {
            const Bytes cut(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(length));
            const rt::PictureHeaderReading reading = read(cut);
            ASSERT_FALSE(reading.header) << length;
            EXPECT_EQ(reading.refusal.kind,
                      length < 2 && c.format == PictureFormat::bmp ? Kind::notAPicture : Kind::cutShort)
                << length;
        }
    }
}

TEST(PictureHeader, NamesTheFormatOfAPictureOfAnyOtherFormat) {
    const auto withTail = [](std::string_view head, std::size_t size = 64) {
        Bytes b = fixture::text(head);
        b.resize(std::max(size, b.size()), 0);
        return b;
    };
    Bytes tga(64, 0);
    const std::string_view footer("TRUEVISION-XFILE.\0", 18);
    tga.insert(tga.end(), footer.begin(), footer.end());
    const struct {
        Bytes bytes;
        const char* format;
    } cases[] = {
        {withTail("GIF89a"), "GIF"},
        {withTail("GIF87a"), "GIF"},
        {withTail(std::string_view("RIFF\0\0\0\0WEBPVP8 ", 16)), "WebP"},
        {withTail(std::string_view("II*\0", 4)), "TIFF"},
        {withTail(std::string_view("MM\0*", 4)), "TIFF"},
        {fixture::text(
             "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- drawn -->\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>"),
         "SVG"},
        {fixture::xpm(), "XPM"},
        {fixture::pcx(), "PCX"},
        {withTail(std::string_view("\0\0\0\x18"
                                   "ftypheic",
                                   12)),
         "HEIF"},
        {withTail(std::string_view("\0\0\0\x1C"
                                   "ftypavif",
                                   12)),
         "AVIF"},
        {withTail(std::string_view("\0\0\1\0\1\0", 6)), "ICO"},
        {tga, "TGA"},
        {withTail("8BPS"), "Photoshop (PSD)"},
        {withTail(std::string_view("\xFF\x0A", 2)), "JPEG XL"},
        {withTail(std::string_view("\0\0\0\x0CjP  \r\n\x87\n", 12)), "JPEG 2000"},
        {withTail("P6\n4 2\n255\n"), "Netpbm"},
        {withTail("qoif"), "QOI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const rt::PictureHeaderReading reading = read(c.bytes);
        ASSERT_FALSE(reading.header);
        EXPECT_EQ(reading.refusal.kind, Kind::otherFormat);
        EXPECT_EQ(reading.refusal.format, c.format);
    }
    for (const Bytes& unknown :
         {Bytes{}, fixture::text("not a picture"), fixture::text("<html></html>"), Bytes(200, 0)}) {
        const rt::PictureHeaderReading reading = read(unknown);
        ASSERT_FALSE(reading.header);
        EXPECT_EQ(reading.refusal.kind, Kind::notAPicture);
    }
}

// JPEG, PNG and BMP forms that only one of the two systems' decoders reads, or that no decoder should
// be handed: refused from the header, saying what in it is at fault.
TEST(PictureHeader, RefusesFormsNotEverySystemReadsAndDamagedHeaders) {
    using fixture::Bmp, fixture::Jpeg, fixture::Png;
    Bytes sosFirst{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9};
    Bytes noMarker = fixture::jpeg({});
    noMarker[20] = 0x00;  // where the frame header's marker should follow the JFIF segment
    Bytes pngNotIhdr = fixture::png({});
    pngNotIhdr[12] = 'i';
    Bytes bmpShortPixels = fixture::bmp({});
    bmpShortPixels.resize(bmpShortPixels.size() - 1);
    const struct {
        const char* name;
        Bytes bytes;
        Kind kind;
        const char* detail;
    } cases[] = {
        {"JPEG lossless", fixture::jpeg({.marker = 0xC3}), Kind::formNotRead, "SOF3"},
        {"JPEG hierarchical", fixture::jpeg({.marker = 0xC5}), Kind::formNotRead, "SOF5"},
        {"JPEG arithmetic", fixture::jpeg({.marker = 0xC9}), Kind::formNotRead, "SOF9"},
        {"JPEG arithmetic progressive", fixture::jpeg({.marker = 0xCA}), Kind::formNotRead, "SOF10"},
        {"JPEG 12-bit", fixture::jpeg({.precision = 12}), Kind::formNotRead, "precision 12"},
        {"JPEG two components", fixture::jpeg({.components = 2}), Kind::formNotRead, "components 2"},
        {"JPEG sampling 0", fixture::jpeg({.sampling = 0x01}), Kind::damaged, "sampling 0x1"},
        {"JPEG scan before frame", sosFirst, Kind::damaged, "no SOF before marker 218"},
        {"JPEG no marker", noMarker, Kind::damaged, "no marker at byte 20"},
        {"PNG RGB at 4 bits", fixture::png({.depth = 4, .colourType = 2}), Kind::damaged, "colour type 2, bit depth 4"},
        {"PNG palette at 16 bits", fixture::png({.depth = 16, .colourType = 3}), Kind::damaged,
         "colour type 3, bit depth 16"},
        {"PNG colour type 5", fixture::png({.colourType = 5}), Kind::damaged, "colour type 5, bit depth 8"},
        {"PNG interlace 2", fixture::png({.interlace = 2}), Kind::damaged, "interlace method 2"},
        {"PNG first chunk not IHDR", pngNotIhdr, Kind::damaged, "IHDR"},
        {"PNG over 2^31", fixture::png({.width = 0x80000000u}), Kind::damaged, "size 2147483648x4"},
        {"BMP 2 bits", fixture::bmp({.bits = 2}), Kind::formNotRead, "bit count 2, compression 0"},
        {"BMP 64 bits", fixture::bmp({.bits = 64}), Kind::formNotRead, "bit count 64, compression 0"},
        {"BMP JPEG inside", fixture::bmp({.compression = 4}), Kind::formNotRead, "bit count 24, compression 4"},
        {"BMP PNG inside", fixture::bmp({.compression = 5}), Kind::formNotRead, "bit count 24, compression 5"},
        {"BMP RLE8 top-down", fixture::bmp({.bits = 8, .compression = 1, .height = -3}), Kind::formNotRead,
         "bit count 8, compression 1"},
        {"BMP RLE4 at 8 bits", fixture::bmp({.bits = 8, .compression = 2}), Kind::formNotRead,
         "bit count 8, compression 2"},
        {"BMP odd masks", fixture::bmp({.bits = 32, .compression = 3, .masks = {0xFF, 0xFF00, 0xFF0000}}),
         Kind::formNotRead, "bit fields 32"},
        {"BMP OS/2 2.x header", fixture::bmp({.headerSize = 64}), Kind::formNotRead, "header size 64"},
        {"BMP V3 header", fixture::bmp({.headerSize = 56}), Kind::formNotRead, "header size 56"},
        {"BMP core 16 bits", fixture::bmp({.headerSize = 12, .bits = 16}), Kind::formNotRead, "bit count 16"},
        {"BMP negative width", fixture::bmp({.width = -5}), Kind::damaged, "width -5"},
        {"BMP too many colours", fixture::bmp({.bits = 4, .colours = 17}), Kind::damaged, "colours 17"},
        {"BMP pixels cut short", bmpShortPixels, Kind::cutShort, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const rt::PictureHeaderReading reading = read(c.bytes);
        ASSERT_FALSE(reading.header);
        EXPECT_EQ(reading.refusal.kind, c.kind);
        EXPECT_EQ(reading.refusal.detail, c.detail);
    }
}

// --- The rule: sizes before pixels, and the decoded size against the declared one.

std::string refusal(const Bytes& bytes, rt::PixelSize largest, rt::Language language = rt::Language::english) {
    try {
        rt::checkedPictureHeader({bytes, largest});
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), rt::error::invalidPicture);
        return e.text(language);
    }
    return {};
}

TEST(PictureRule, RefusesWhatTheHeaderRefusesAndSizesBeyondThePlaceOrZero) {
    constexpr rt::PixelSize background{798, 599};
    const struct {
        Bytes bytes;
        rt::Language language;
        const char* text;
    } cases[] = {
        {fixture::jpeg({.width = 798, .height = 599}), rt::Language::english, ""},
        {fixture::jpeg({.width = 700, .height = 599}), rt::Language::english, ""},
        {fixture::jpeg({.width = 30000, .height = 30000}), rt::Language::english,
         "Invalid picture: it is 30000x30000 pixels, larger than the 798x599 of its place"},
        {fixture::png({.width = 798, .height = 600}), rt::Language::english,
         "Invalid picture: it is 798x600 pixels, larger than the 798x599 of its place"},
        {fixture::bmp({.width = 799, .height = -1}), rt::Language::simplifiedChinese,
         "无效的图片：799x1 像素，大于其位置的 798x599"},
        {fixture::jpeg({.height = 0}), rt::Language::english, "Invalid picture: 16x0 pixels"},
        {fixture::xpm(), rt::Language::english,
         "Invalid picture: it is not a JPEG, PNG or BMP picture: it is a XPM picture"},
        {fixture::text("GIF89a....."), rt::Language::simplifiedChinese,
         "无效的图片：不是 JPEG、PNG 或 BMP 图片，而是 GIF 图片"},
        {fixture::text("hello"), rt::Language::english, "Invalid picture: it is not a JPEG, PNG or BMP picture"},
        {fixture::jpeg({.marker = 0xC9}), rt::Language::english,
         "Invalid picture: a JPEG picture of a kind not every system shows (SOF9)"},
        {Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0}, rt::Language::english,
         "Invalid picture: the PNG picture ends inside its header"},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c.bytes, background, c.language), c.text);
}

class DecodePathTest : public ::testing::Test {
protected:
    DecodePathTest() {
        backend.onDecodePicture = [this](std::span<const std::uint8_t>) {
            ++decodes;
            return std::make_shared<rt::Image>(decodedSize.width, decodedSize.height);
        };
    }
    rt::headless::HeadlessBackend backend;
    rt::headless::HeadlessSystem system;
    rt::Application app{backend, system};
    std::atomic<int> decodes = 0;
    rt::PixelSize decodedSize{16, 8};
};

TEST_F(DecodePathTest, AnOversizedOrRefusedPictureNeverReachesTheDecoder) {
    for (const Bytes& bytes :
         {fixture::jpeg({.width = 30000, .height = 30000}), fixture::png({.width = 213, .height = 33}), fixture::xpm(),
          fixture::jpeg({.precision = 12})}) {
        EXPECT_THROW(app.decodePicture(bytes, {212, 33}), rt::RuntimeError);
    }
    EXPECT_EQ(decodes, 0);
    EXPECT_NE(app.decodePicture(fixture::jpeg({}), {212, 33}), nullptr);
    EXPECT_EQ(decodes, 1);
}

TEST_F(DecodePathTest, APictureThatDecodesToAnotherSizeThanItDeclaresIsRefused) {
    decodedSize = {30000, 8};
    try {
        app.decodePicture(fixture::jpeg({}), {212, 33});
        FAIL() << "decoded";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), rt::error::invalidPicture);
        EXPECT_EQ(e.text(rt::Language::english), "Invalid picture: it declares 16x8 pixels but decodes to 30000x8");
    }
}

}  // namespace

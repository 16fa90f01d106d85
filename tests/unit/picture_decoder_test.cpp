// The Linux decoder by the runtime's rules: a JPEG saved for print shows in its colours, not
// inverted, and a PNG's transparent parts come through, whichever way its file carries them.
#include "runtime/sdl/picture_decoder.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "art/artwork.h"
#include "runtime/pictures/picture_colour.h"
#include "tests/fixtures/picture_files.h"

namespace {

using test_pictures::Inks;
using test_pictures::PrintJpeg;

std::string hex(std::uint32_t pixel) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", pixel);
    return text;
}

TEST(PictureDecoder, APrintJpegShowsTheColoursOfItsInks) {
    // Four flat quarters, each a whole coding unit, so that the JPEG's own rounding is all there is.
    const Inks quarters[] = {{200, 40, 0, 30}, {0, 180, 230, 10}, {0, 0, 0, 0}, {90, 90, 20, 160}};
    const auto inksAt = [&](int x, int y) { return quarters[(y / 16) * 2 + x / 16]; };
    const struct {
        const char* name;
        PrintJpeg kind;
    } cases[] = {{"Adobe's inverted CMYK", PrintJpeg::adobeCmyk},
                 {"Adobe's YCCK", PrintJpeg::adobeYcck},
                 {"CMYK with no Adobe marker", PrintJpeg::plainCmyk}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> file = test_pictures::printJpeg(32, 32, inksAt, c.kind);
        const rt::Picture picture = rt::sdl::decodePicture(file);
        ASSERT_EQ(picture->width, 32);
        ASSERT_EQ(picture->height, 32);
        EXPECT_FALSE(picture->transparent);
        for (int q = 0; q < 4; ++q) {
            const int x = (q % 2) * 16 + 8, y = (q / 2) * 16 + 8;
            const Inks& inks = quarters[q];
            const std::uint32_t want = rt::rgbFromInks(inks.cyan, inks.magenta, inks.yellow, inks.black);
            EXPECT_LE(test_pictures::largestChannelGap(picture->at(x, y), want), 3)
                << "quarter " << q << ": " << hex(picture->at(x, y)) << ", want " << hex(want);
        }
    }
}

TEST(PictureDecoder, APrintJpegThatLibjpegGivesUpOnIsRefusedWithItsReason) {
    std::vector<std::uint8_t> file = test_pictures::printJpeg(
        32, 32,
        [](int, int) {
            return Inks{10, 20, 30, 40};
        },
        PrintJpeg::adobeCmyk);
    // Its frame header names a quantisation table the file never defines for its first component:
    // the header reads, and libjpeg gives up only once it starts to decode.
    bool spoilt = false;
    for (std::size_t i = 0; i + 12 < file.size() && !spoilt; ++i) {
        if (file[i] == 0xFF && file[i + 1] == 0xC0) {
            file[i + 12] = 3;
            spoilt = true;
        }
    }
    ASSERT_TRUE(spoilt) << "no baseline frame header";
    try {
        rt::sdl::decodePicture(file);
        ADD_FAILURE() << "the picture decoded";
    } catch (const std::exception& refused) {
        EXPECT_NE(std::string(refused.what()).find("uantization table"), std::string::npos) << refused.what();
    }
}

TEST(PictureDecoder, APngsTransparencyComesThroughPremultipliedInEveryFormOfFile) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        std::vector<std::uint32_t> expected;  // the first four pixels, premultiplied
    } cases[] = {
        {"red, green, blue and alpha",
         test_pictures::rgbaPng(
             4, 2,
             [](int x, int) {
                 return std::array<std::uint32_t, 4>{0x0000FF00, 0x80FFFFFF, 0xFF123456, 0x40FF8000}[x];
             }),
         {0x00000000, 0x80808080, 0xFF123456, 0x40402000}},
        {"interlaced",
         test_pictures::rgbaPng(
             4, 2,
             [](int x, int) {
                 return std::array<std::uint32_t, 4>{0x0000FF00, 0x80FFFFFF, 0xFF123456, 0x40FF8000}[x];
             },
             true),
         {0x00000000, 0x80808080, 0xFF123456, 0x40402000}},
        {"a palette with alpha for each entry",
         test_pictures::palettePng(4, 2, {0xFFFF0000, 0x000000FF, 0x800000FF}, [](int x, int) { return x % 3; }),
         {0xFFFF0000, 0x00000000, 0x80000080, 0xFFFF0000}},
        {"a palette with one transparent entry",
         test_pictures::palettePng(4, 2, {0xFFFF0000, 0x0000FF00}, [](int x, int) { return x % 2; }),
         {0xFFFF0000, 0x00000000, 0xFFFF0000, 0x00000000}},
        {"grey with a transparent level",
         test_pictures::greyPngWithTransparentLevel(
             4, 2, [](int x, int) { return static_cast<std::uint8_t>(x * 60); }, 60),
         {0xFF000000, 0x00000000, 0xFF787878, 0xFFB4B4B4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const rt::Picture picture = rt::sdl::decodePicture(c.file);
        ASSERT_EQ(picture->width, 4);
        EXPECT_TRUE(picture->transparent);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(hex(picture->at(x, 1)), hex(c.expected[x])) << "pixel " << x;
    }
}

// What SDL_image makes of a picture, as the program decoded every picture before.
std::vector<std::uint32_t> sdlImagePixels(const std::vector<std::uint8_t>& file) {
    SDL_Surface* decoded = IMG_Load_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
    if (!decoded) return {};
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(decoded);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < converted->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(converted->pixels) +
                                                                 y * converted->pitch);
        for (int x = 0; x < converted->w; ++x) pixels.push_back(row[x] & 0xFFFFFF);
    }
    SDL_FreeSurface(converted);
    return pixels;
}

TEST(PictureDecoder, AnOpaquePngDecodesToThePixelsItHadBefore) {
    const auto shade = [](int x, int y) {
        return 0xFF000000u | static_cast<std::uint32_t>(x * 0x0A0B0C + y * 0x030201);
    };
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
    } cases[] = {
        {"red, green, blue and alpha", test_pictures::rgbaPng(9, 5, shade)},
        {"interlaced", test_pictures::rgbaPng(9, 5, shade, true)},
        {"a palette", test_pictures::palettePng(9, 5, {0xFF102030, 0xFFFFFFFF, 0xFF000000},
                                                [](int x, int y) { return (x + y) % 3; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const rt::Picture picture = rt::sdl::decodePicture(c.file);
        EXPECT_FALSE(picture->transparent);
        EXPECT_EQ(picture->pixels, sdlImagePixels(c.file));
    }
}

TEST(PictureDecoder, TheProgramsOwnArtDecodesToThePixelsItHadBefore) {
    std::vector<std::pair<std::string, std::span<const std::uint8_t>>> pictures{{"background", art::background()},
                                                                                {"icon", art::icon()}};
    for (int n = 1; n <= 10; ++n) {
        pictures.emplace_back("button " + std::to_string(n), art::buttonPicture(n));
        pictures.emplace_back("button " + std::to_string(n) + " at twice the size", art::buttonPicture2x(n));
    }
    for (const auto& [name, bytes] : pictures) {
        SCOPED_TRACE(name);
        const rt::Picture picture = rt::sdl::decodePicture(bytes);
        EXPECT_FALSE(picture->transparent);
        EXPECT_TRUE(picture->pixels == sdlImagePixels({bytes.begin(), bytes.end()}));
    }
}

TEST(PictureDecoder, APngWhoseEveryPixelIsOpaqueIsAnOpaquePicture) {
    const rt::Picture picture = rt::sdl::decodePicture(
        test_pictures::rgbaPng(3, 1, [](int x, int) { return 0xFF102030u + static_cast<std::uint32_t>(x); }));
    EXPECT_FALSE(picture->transparent);
    EXPECT_EQ(picture->pixels, (std::vector<std::uint32_t>{0x102030, 0x102031, 0x102032}));
}

}  // namespace

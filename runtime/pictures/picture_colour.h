#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "runtime/pictures/image.h"

namespace rt {

// How the samples a platform's decoder hands over become the runtime's pixels. Every platform
// decodes with its own library but goes through these rules, so a picture shows in the same
// colours, and with the same transparent parts, on every system.

// A pixel of a print picture from its inks, each 0 (none) to 255 (full): every ink takes its share
// of the light the black ink leaves. Photoshop and Adobe's other programs store the inverted values
// (255 for no ink); the decoders turn those round before they come here.
std::uint32_t rgbFromInks(std::uint8_t cyan, std::uint8_t magenta, std::uint8_t yellow, std::uint8_t black);
// A row of `count` pixels from their inks, four bytes a pixel in the order cyan, magenta, yellow and
// black. `pixels` may be the same memory as `inks`: each pixel is read before it is written.
void rgbFromInkRow(const std::uint8_t* inks, std::uint32_t* pixels, int count);

// Only PNG carries transparency: an alpha channel, or the colours or palette entries its tRNS chunk
// names. The alpha that a decoder hands over for any other format (a BMP's fourth byte, which many
// writers fill with zeros) is no part of the picture.
bool formatCarriesTransparency(std::span<const std::uint8_t> bytes);

// Takes a picture whose pixels hold straight alpha, 0xAARRGGBB, as a PNG decoder hands them over,
// and makes it as the runtime draws it: where every pixel is opaque, the opaque picture it is
// (0x00RRGGBB, drawn as a plain copy); otherwise its colours premultiplied and the picture marked
// transparent.
void takeStraightAlpha(Image& image);

// A picture's pixels as window systems take an icon's: 0xAARRGGBB with straight alpha, every pixel of
// an opaque picture at full alpha, so an icon's transparent parts stay transparent on the desktop.
std::vector<std::uint32_t> straightAlphaPixels(const Image& image);

// `source` (premultiplied, 0xAARRGGBB) laid over the opaque `beneath` (0x00RRGGBB): the result is opaque.
std::uint32_t sourceOver(std::uint32_t source, std::uint32_t beneath);

}  // namespace rt

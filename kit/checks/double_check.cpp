#include "kit/checks/double_check.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <optional>

#include "kit/messages/kit_messages.h"
#include "runtime/pictures/picture_rule.h"
#include "runtime/pictures/resampling.h"
#include "runtime/sdl/picture_decoder.h"

namespace kit {

namespace {

constexpr int averagedSide = 3;
constexpr int farGap = 48;
constexpr double mostFarShare = 1.0 / 200;

// The largest gap of a pixel's four channels; colours premultiplied, as a transparent picture holds
// them, and an opaque picture's alpha byte, zero throughout, read as full.
int largestGap(std::uint32_t a, bool aTransparent, std::uint32_t b, bool bTransparent) {
    const int alphaA = aTransparent ? static_cast<int>(a >> 24) : 0xFF;
    const int alphaB = bTransparent ? static_cast<int>(b >> 24) : 0xFF;
    int gap = std::abs(alphaA - alphaB);
    for (int shift = 0; shift < 24; shift += 8)
        gap = std::max(gap, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return gap;
}

// The picture decoded as the programs decode it, or nothing.
rt::Picture decoded(std::span<const std::uint8_t> bytes, menufile::Item item) {
    try {
        return rt::decodeByRule({bytes, menufile::pictureSize(item)},
                                [](std::span<const std::uint8_t> b) { return rt::sdl::decodePicture(b); });
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

bool doubleShowsAnotherPicture(const rt::Image& picture, const rt::Image& doubled) {
    if (picture.pixels.empty() || doubled.pixels.empty()) return false;
    const rt::PixelSize averaged{std::max(1, picture.width / averagedSide), std::max(1, picture.height / averagedSide)};
    const rt::Image seen = rt::resampled(picture, averaged);
    const rt::Image seenDoubled = rt::resampled(rt::resampled(doubled, {picture.width, picture.height}), averaged);
    std::size_t far = 0;
    for (std::size_t i = 0; i < seen.pixels.size(); ++i)
        far += largestGap(seen.pixels[i], seen.transparent, seenDoubled.pixels[i], seenDoubled.transparent) > farGap;
    return static_cast<double>(far) > mostFarShare * static_cast<double>(seen.pixels.size());
}

std::vector<menufile::Item> picturesWithAnotherDouble(std::span<const std::uint8_t> menuFile) {
    std::optional<menufile::MenuFile> menu;
    try {
        menu = menufile::MenuFile::parse(std::vector<std::uint8_t>(menuFile.begin(), menuFile.end()));
    } catch (const std::exception&) {
        return {};
    }
    std::vector<menufile::Item> items{menufile::Item::background};
    for (int n = 1; n <= 10; ++n) items.push_back(menufile::buttonItem(n));
    std::vector<menufile::Item> found;
    for (menufile::Item item : items) {
        const menufile::Item doubledItem = menufile::doubledItem(item);
        if (menu->picture(doubledItem).empty()) continue;
        const rt::Picture picture = decoded(menu->picture(item), item);
        const rt::Picture doubled = decoded(menu->picture(doubledItem), doubledItem);
        if (picture && doubled && doubleShowsAnotherPicture(*picture, *doubled)) found.push_back(item);
    }
    return found;
}

std::vector<std::string> anotherDoubleWarnings(std::span<const std::uint8_t> menuFile,
                                               const std::function<std::string(menufile::Item)>& nameOf,
                                               rt::Language language) {
    std::vector<std::string> warnings;
    for (menufile::Item item : picturesWithAnotherDouble(menuFile))
        warnings.push_back(kitText(language, KitMessage::doubleShowsAnotherPicture,
                                   std::vector<std::string>{nameOf(menufile::doubledItem(item)), nameOf(item)}));
    return warnings;
}

}  // namespace kit

/*
 * Converts between a menu's length and the 16-byte footer: length in bytes 0 to 7, mark in bytes 8
 * to 15.
 */
#include "art/attached_menu.h"

#include <algorithm>

namespace art {

AttachedFooter attachedMenuFooter(std::uint64_t length) {
    AttachedFooter footer{};
    // Lowest byte first on any machine: 0x1234 is stored as 0x34, 0x12 and six zeros.
    for (std::size_t n = 0; n < 8; ++n) footer[n] = static_cast<std::uint8_t>(length >> (8 * n));
    std::copy(attachedMenuMark.begin(), attachedMenuMark.end(), footer.begin() + 8);
    return footer;
}

std::optional<std::uint64_t> attachedMenuLength(std::span<const std::uint8_t, attachedFooterSize> footer) {
    if (!std::equal(attachedMenuMark.begin(), attachedMenuMark.end(), footer.begin() + 8)) return std::nullopt;
    std::uint64_t length = 0;
    for (std::size_t n = 0; n < 8; ++n) length |= std::uint64_t{footer[n]} << (8 * n);
    return length;
}

}  // namespace art

// The Linux program's built-in menu travels at the end of its own file, after everything the system's
// loader maps: starting the program from a slow disc reads its code and none of the menu's pictures,
// which are read once, while the intro plays, and never on a disc with a publisher's menu file.
//
// The program file ends with the built-in menu (a menu file as common/menu_file.h describes), then the
// menu's length as a little-endian u64, then attachedMenuMark.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace art {

inline constexpr std::size_t attachedFooterSize = 16;
inline constexpr std::array<std::uint8_t, 8> attachedMenuMark{'D', 'M', 'B', 'U', 'I', 'L', 'T', 0x1a};

using AttachedFooter = std::array<std::uint8_t, attachedFooterSize>;

// The footer that follows a menu of `length` bytes.
AttachedFooter attachedMenuFooter(std::uint64_t length);

// The attached menu's length, from the file's last bytes, or nothing when they are not a footer.
std::optional<std::uint64_t> attachedMenuLength(std::span<const std::uint8_t, attachedFooterSize> footer);

}  // namespace art

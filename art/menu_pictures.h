// How the menu's pictures are kept in the program (see art/CMakeLists.txt).
#pragma once

#include <cstdint>
#include <span>

namespace art {

// 0 is the background, 1..10 the button pictures.
inline constexpr int menuPictureCount = 11;

// Menu picture `index`, as the bytes of its file. Throws std::runtime_error when the program cannot give them.
std::span<const std::uint8_t> menuPicture(int index);

}  // namespace art

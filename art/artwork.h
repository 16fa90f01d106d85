// The menu's pictures, built into the program (see art/CMakeLists.txt).
#pragma once

#include <cstdint>
#include <span>

namespace art {

// Window background: a JPEG file, 798 x 599.
std::span<const std::uint8_t> background();

// Button picture n = 1..10: a 24-bit BMP file. Button k (1..5) shows picture
// 2k-1 normally and 2k while lit; 1..8 are 212 x 33, 9 and 10 are 90 x 22.
// Throws std::out_of_range for any other n.
std::span<const std::uint8_t> buttonPicture(int n);

// The same pictures drawn at twice the size, for desktops scaled 150 % and more: the background
// as a JPEG file of 1596 x 1198, button picture n as a 24-bit BMP file of 424 x 66 (1..8) or
// 180 x 44 (9 and 10); empty where the art has none. Throws std::out_of_range as buttonPicture
// does.
std::span<const std::uint8_t> background2x();
std::span<const std::uint8_t> buttonPicture2x(int n);

// Program icon: a 24-bit BMP file, 48 x 48.
std::span<const std::uint8_t> icon();

}  // namespace art

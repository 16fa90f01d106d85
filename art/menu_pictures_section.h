// The section of the program's file that holds the menu's pictures (made by art/MenuPicturesSection.cmake).
#pragma once

#include <cstdint>

#include "art/menu_pictures.h"

namespace art::section {

extern const char name[];
// The pictures' sizes in the order they follow one another in the section.
extern const std::uint32_t sizes[menuPictureCount];

}  // namespace art::section

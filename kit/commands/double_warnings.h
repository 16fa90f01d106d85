#pragma once

#include <cstdint>
#include <vector>

#include "kit/publisher_menu/menu_folder.h"
#include "runtime/language.h"

namespace kit {

// Warns on standard error of each picture of a menu folder whose double shows another picture,
// naming both files, as preview and brand do before they go on.
void warnOfDoubles(const std::vector<std::uint8_t>& menuFile, const PictureFiles& files, rt::Language language);

}  // namespace kit

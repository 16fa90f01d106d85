#include "art/artwork.h"

#include <cstddef>
#include <stdexcept>
#include <string>

#include "art/menu_pictures.h"

// Defined in the source that embed_files() generates: the icon is shown with the first window, so it is always
// kept with the program's data.
namespace art::data {
extern const std::uint8_t icon[];
extern const std::size_t icon_size;
}  // namespace art::data

namespace art {

std::span<const std::uint8_t> background() { return menuPicture(0); }

std::span<const std::uint8_t> icon() { return {data::icon, data::icon_size}; }

std::span<const std::uint8_t> buttonPicture(int n) {
    if (n < 1 || n >= menuPictureCount) {
        throw std::out_of_range("art::buttonPicture: no picture " + std::to_string(n) + " (valid: 1..10)");
    }
    return menuPicture(n);
}

}  // namespace art

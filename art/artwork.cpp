#include "art/artwork.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

// Defined in the sources that embed_files() generates.
#define ART_EMBEDDED(name)            \
    extern const std::uint8_t name[]; \
    extern const std::size_t name##_size;

namespace art::data {
ART_EMBEDDED(background)
ART_EMBEDDED(icon)
ART_EMBEDDED(button01)
ART_EMBEDDED(button02)
ART_EMBEDDED(button03)
ART_EMBEDDED(button04)
ART_EMBEDDED(button05)
ART_EMBEDDED(button06)
ART_EMBEDDED(button07)
ART_EMBEDDED(button08)
ART_EMBEDDED(button09)
ART_EMBEDDED(button10)
}  // namespace art::data

#undef ART_EMBEDDED

namespace art {

std::span<const std::uint8_t> background() { return {data::background, data::background_size}; }

std::span<const std::uint8_t> icon() { return {data::icon, data::icon_size}; }

std::span<const std::uint8_t> buttonPicture(int n) {
    using namespace data;
    const std::array<std::span<const std::uint8_t>, 10> pictures{{
        {button01, button01_size},
        {button02, button02_size},
        {button03, button03_size},
        {button04, button04_size},
        {button05, button05_size},
        {button06, button06_size},
        {button07, button07_size},
        {button08, button08_size},
        {button09, button09_size},
        {button10, button10_size},
    }};
    if (n < 1 || n > static_cast<int>(pictures.size())) {
        throw std::out_of_range("art::buttonPicture: no picture " + std::to_string(n) + " (valid: 1..10)");
    }
    return pictures[static_cast<std::size_t>(n - 1)];
}

}  // namespace art

/*
 * Hands out views of picture files that are linked into the program as byte arrays. Each function
 * pairs an array with its separately defined size, so nothing is copied or decoded, and the spans
 * stay valid for the whole run. The button functions look the number up in a table and throw when
 * it is out of range.
 */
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
// The arrays are declared without a bound, so sizeof cannot give their length; each therefore
// comes with a second symbol, here background_size.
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
ART_EMBEDDED(background_2x)
ART_EMBEDDED(button01_2x)
ART_EMBEDDED(button02_2x)
ART_EMBEDDED(button03_2x)
ART_EMBEDDED(button04_2x)
ART_EMBEDDED(button05_2x)
ART_EMBEDDED(button06_2x)
ART_EMBEDDED(button07_2x)
ART_EMBEDDED(button08_2x)
ART_EMBEDDED(button09_2x)
ART_EMBEDDED(button10_2x)
}  // namespace art::data

#undef ART_EMBEDDED

namespace art {

std::span<const std::uint8_t> background() { return {data::background, data::background_size}; }

std::span<const std::uint8_t> background2x() { return {data::background_2x, data::background_2x_size}; }

std::span<const std::uint8_t> icon() { return {data::icon, data::icon_size}; }

std::span<const std::uint8_t> buttonPicture(int n) {
    using namespace data;
    // The table goes away at return, but the span copied out of it points at static data. Entry n
    // - 1 must hold button n.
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
    // This must come before the cast: n = 0 would turn into a huge index, and operator[] does not
    // check.
    if (n < 1 || n > static_cast<int>(pictures.size())) {
        throw std::out_of_range("art::buttonPicture: no picture " + std::to_string(n) + " (valid: 1..10)");
    }
    return pictures[static_cast<std::size_t>(n - 1)];
}

std::span<const std::uint8_t> buttonPicture2x(int n) {
    using namespace data;
    // Same order as in buttonPicture, so that one n means the same button in both sizes.
    const std::array<std::span<const std::uint8_t>, 10> pictures{{
        {button01_2x, button01_2x_size},
        {button02_2x, button02_2x_size},
        {button03_2x, button03_2x_size},
        {button04_2x, button04_2x_size},
        {button05_2x, button05_2x_size},
        {button06_2x, button06_2x_size},
        {button07_2x, button07_2x_size},
        {button08_2x, button08_2x_size},
        {button09_2x, button09_2x_size},
        {button10_2x, button10_2x_size},
    }};
    if (n < 1 || n > static_cast<int>(pictures.size())) {
        throw std::out_of_range("art::buttonPicture2x: no picture " + std::to_string(n) + " (valid: 1..10)");
    }
    return pictures[static_cast<std::size_t>(n - 1)];
}

}  // namespace art

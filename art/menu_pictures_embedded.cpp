// The menu's pictures as arrays in the program's data (see art/CMakeLists.txt).
#include <array>
#include <cstddef>

#include "art/menu_pictures.h"

// Defined in the sources that embed_files() generates.
#define ART_EMBEDDED(name)            \
    extern const std::uint8_t name[]; \
    extern const std::size_t name##_size;

namespace art::data {
// The names match the files' arrays one for one; the size needs its own symbol because the array
// is declared without a bound.
ART_EMBEDDED(background)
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

std::span<const std::uint8_t> art::menuPicture(int index) {
    using namespace data;
    // The position is the index callers use: background at 0, button n at n. More entries than
    // menuPictureCount would not compile, while missing ones would become empty spans.
    const std::array<std::span<const std::uint8_t>, menuPictureCount> pictures{{
        {background, background_size},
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
    // at() throws std::out_of_range; a negative index becomes a huge unsigned number and is
    // refused too.
    return pictures.at(static_cast<std::size_t>(index));
}

// The menu's pictures on Linux: in a section of the program's file that is not part of its memory image.
//
// A program on a disc is read as it runs, and on a slow drive every kilobyte before the intro's first picture counts.
// Pictures kept with the program's data would be read with the code beside them, though the menu needs them only
// once the intro is over; kept apart, they are read when the menu first shows.
#include <cstddef>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "art/file_section.h"
#include "art/menu_pictures_section.h"

namespace art {

namespace {

std::vector<std::uint8_t> readMenuPictures() {
    std::vector<std::uint8_t> pictures = readFileSection("/proc/self/exe", section::name);
    const std::uint64_t expected =
        std::accumulate(std::begin(section::sizes), std::end(section::sizes), std::uint64_t{0});
    if (pictures.size() != expected)
        throw std::runtime_error("the program's file holds other menu pictures than it was built with");
    return pictures;
}

}  // namespace

std::span<const std::uint8_t> menuPicture(int index) {
    // Read whole at the first call and kept: the pictures are decoded together when the menu first shows. A read that
    // fails is tried again at the next call.
    static const std::vector<std::uint8_t> pictures = readMenuPictures();
    const std::size_t at = static_cast<std::size_t>(index);
    if (at >= std::size(section::sizes))
        throw std::out_of_range("art::menuPicture: no picture " + std::to_string(index));
    const std::size_t offset = std::accumulate(section::sizes, section::sizes + at, std::size_t{0});
    return std::span<const std::uint8_t>(pictures).subspan(offset, section::sizes[at]);
}

}  // namespace art

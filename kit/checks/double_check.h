#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/menu_file.h"
#include "runtime/language.h"
#include "runtime/pictures/image.h"

namespace kit {

// Whether a picture drawn at twice the size shows another picture than its picture: the double is
// shrunk to the picture's size by the runtime's own resampling, as a desktop at 150 % and more sees
// it in the picture's place, and compared with the picture. Doubles drawn apart from their
// pictures, as the program's own are, differ along the edges of their lettering, where each size is
// hinted to its own pixels; so both are compared as averages over three pixels by three, and the
// double is another picture when more than 1 in 200 of those differ by more than 48 of 255 in a
// channel. The program's own art stays below 1 in 1000, a button of the same design with other
// words reaches 1 in 100, a replaced picture far more.
bool doubleShowsAnotherPicture(const rt::Image& picture, const rt::Image& doubled);

// The pictures of the menu file (the background, button01 .. button10) whose doubles show another
// picture, in that order. Pictures that do not decode or are not of their sizes are left out: the
// menu's own check refuses them.
std::vector<menufile::Item> picturesWithAnotherDouble(std::span<const std::uint8_t> menuFile);

// A warning in `language` for each of those, naming the double and its picture by `nameOf` (the files
// of a menu folder, or the items of a menu file).
std::vector<std::string> anotherDoubleWarnings(std::span<const std::uint8_t> menuFile,
                                               const std::function<std::string(menufile::Item)>& nameOf,
                                               rt::Language language);

}  // namespace kit

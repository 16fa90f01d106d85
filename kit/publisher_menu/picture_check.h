#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/menu_file.h"
#include "runtime/language.h"

namespace kit {

// The programs' picture rule (runtime/pictures/picture_rule.h) in the kit's words, read from the header alone:
// the picture `name` is of a format the programs do not show (named), or a JPEG, PNG or BMP of a kind
// one of the systems does not show; nothing otherwise. Nothing is decoded.
std::string pictureFormatProblem(std::span<const std::uint8_t> bytes, const std::string& name, rt::Language language);

// The picture `item` of a menu, as its header declares it, is not of the size the menu lays it out
// at: said in the publisher's words ("button01 is 210 × 33 pixels; it must be 212 × 33"); nothing
// otherwise, a header that does not read included. Nothing is decoded.
std::string pictureSizeProblem(std::span<const std::uint8_t> bytes, menufile::Item item, rt::Language language);

// The first such problem, of format or of size, among a menu file's pictures but the icon (which only
// warns), or nothing; nothing too when the file cannot be read as a menu, which is reported in its own
// words. What else the rule refuses the menu reports itself when it is run, before decoding.
std::string menuPicturesProblem(const std::vector<std::uint8_t>& menuFile, rt::Language language);

}  // namespace kit

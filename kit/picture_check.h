#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/language.h"

namespace kit {

// The programs' picture rule (runtime/picture_rule.h) in the kit's words, read from the header alone:
// the picture `name` is of a format the programs do not show (named), or a JPEG, PNG or BMP of a kind
// one of the systems does not show; nothing otherwise. Nothing is decoded.
std::string pictureFormatProblem(std::span<const std::uint8_t> bytes, const std::string& name, rt::Language language);

// The first such problem among a menu file's pictures but the icon (which only warns), or nothing;
// nothing too when the file cannot be read as a menu, which is reported in its own words. What else
// the rule refuses, a size included, the menu reports itself when it is run, before decoding.
std::string menuPicturesProblem(const std::vector<std::uint8_t>& menuFile, rt::Language language);

}  // namespace kit

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "kit/disc/disc_folder.h"
#include "kit/disc/findings.h"
#include "runtime/language.h"

namespace kit {

// The publisher's menu file in a disc folder, as the programs will read it: whole and of their
// format, its pictures drawn by the program's own code at the sizes the menu lays out, its addresses
// plain web addresses, and made for the version of the programs beside it. Without one, a note that
// the programs show their own menu.
void checkMenu(const DiscFolder& disc, Report& report);

// The disc's icon for autorun.inf as a Windows icon file, from the menu file's icon; nothing when
// the disc has no menu file (the program's own icon is then named) or it cannot be read.
std::optional<std::string> menuIconFile(const DiscFolder& disc);

// Why the menu's icon would not be shown (it does not decode, or is not 48 x 48), in `language`, or
// an empty string.
std::string menuIconProblem(std::span<const std::uint8_t> icon, rt::Language language = rt::Language::english);

// The version a program file was built as, from the mark it carries; nothing when it carries none.
std::optional<std::string> programFileVersion(const std::string& path);

}  // namespace kit

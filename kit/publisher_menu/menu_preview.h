#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/menu_file.h"
#include "runtime/language.h"

namespace kit {

// Renders the menu as a reader will see it, with the program's own drawing code and no display:
// `plain.png`, and `button1.png` .. `button5.png` with each button lit, and the same at 200 % as
// `plain_2x.png` .. `button5_2x.png`, into `outFolder` (made when it is not there; an earlier
// preview there is replaced whole, see preview_folder.h). Returns false with `why` set
// (naming the picture) when the menu would not show: a picture that does not decode or is not of the size the menu lays
// out. Nothing is written then.
// `why` is in `language`, the menu's own reason for not showing too: the menu is run speaking it.
bool previewMenu(const menufile::MenuContents& menu, const std::string& outFolder, std::string& why,
                 rt::Language language = rt::Language::english);

// Whether the menu file's bytes show, drawn the same way, plain and with each button lit; false with
// `why` as previewMenu gives it. Nothing is written.
bool menuShows(const std::vector<std::uint8_t>& menuFile, std::string& why,
               rt::Language language = rt::Language::english);

}  // namespace kit

#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/menu_file.h"
#include "runtime/language.h"

namespace kit {

// A publisher's menu as a folder to edit: the pictures as files (background, button01 .. button10,
// icon; each a .jpg, .png or .bmp file, the format told by its bytes) and menu.txt, which holds the
// two web addresses and the intro window's caption as "name = value" lines, in UTF-8 or the
// encodings command.ini may be in (UTF-16 with its mark, or the discs' legacy code page).
inline constexpr const char* menuTextName = "menu.txt";

// Makes `folder` (new, or empty) a menu folder holding the program's own menu: its pictures, its
// addresses and its caption. False with `why`, in `language`, when it cannot.
bool startMenuFolder(const std::string& folder, std::string& why, rt::Language language = rt::Language::english);

// The file each picture of a menu folder was read from, by the picture's item.
using PictureFiles = std::map<menufile::Item, std::string>;

// The menu a folder holds, for the program of version `programVersion`; nothing, with `why` naming
// the file and what is wrong with it in `language`, when a part is missing, doubled, of a format the
// programs do not show, too large or unreadable. Names are matched regardless of case (see
// MenuFolderFiles). The pictures are not decoded here: see the preview and check for that. The
// files the pictures came from go into `pictureFiles` when it is given.
std::optional<menufile::MenuContents> readMenuFolder(const std::string& folder, const std::string& programVersion,
                                                     std::string& why, rt::Language language = rt::Language::english,
                                                     PictureFiles* pictureFiles = nullptr);

// Writes a menu file's bytes into `disc` as discmenu.menu, replacing one there only once the new one
// is whole. False with `why`, in `language`, when it cannot.
bool putMenuFile(const std::vector<std::uint8_t>& bytes, const std::string& disc, std::string& why,
                 rt::Language language = rt::Language::english);

}  // namespace kit

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rt::posix {

// The code page that text files on a disc are read in when they are not UTF-8: the one the
// disc's readers' systems used when the disc was made. A publisher for another audience sets it
// at build time (DISCMENU_LEGACY_CODE_PAGE, an iconv name such as GB18030, CP1250 or SHIFT_JIS).
const char* legacyCodePage();

// `bytes` in the legacy code page, as UTF-8; nothing when they are not valid text in it.
std::optional<std::string> legacyToUtf8(std::string_view bytes);

}  // namespace rt::posix

#pragma once

#include <optional>
#include <string_view>

#include "runtime/text/item_text.h"

namespace rt::win32 {

// The Windows code page number for an iconv name of a code page (GB18030 is 54936, CP1250 is
// 1250, SHIFT_JIS is 932, …); nothing when the name is not one this table knows.
std::optional<unsigned> windowsCodePage(std::string_view iconvName);

// The code page the build set (DISCMENU_LEGACY_CODE_PAGE), converted by MultiByteToWideChar.
LegacyCodePage legacyCodePage();

}  // namespace rt::win32

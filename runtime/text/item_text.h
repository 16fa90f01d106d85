#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/text/item_scanner.h"

namespace rt {

// The code page that text files on a disc are read in when they are not UTF-8, as each platform
// converts from it.
struct LegacyCodePage {
    std::string name;
    // The bytes as UTF-8; nothing when they are not valid text in this code page.
    std::function<std::optional<std::string>(std::string_view)> toUtf8;
};

// What a text file's reader makes of one item read from the file at `path`: the item as UTF-8,
// or the runtime error the forms meet. `readFailed` says the file's read failed, which the
// reader sees as an end; `wasUtf16` says the file began with a UTF-16 byte order mark.
// Raises RuntimeError: inputPastEnd when the file ended before an item, invalidArgument when the
// item holds a NUL byte, is too long, or is text in neither UTF-8 nor the legacy code page (or
// damaged UTF-16), pathAccess when reading failed.
std::string itemText(ItemResult result, bool readFailed, bool wasUtf16, const std::string& path,
                     const LegacyCodePage& legacy);

}  // namespace rt

#include "runtime/text/item_text.h"

#include "runtime/runtime_error.h"
#include "runtime/text/utf8.h"

namespace rt {

namespace {

// The item as UTF-8: unchanged when it is UTF-8 already, else read in the legacy code page.
std::string decoded(std::string item, bool wasUtf16, const std::string& path, const LegacyCodePage& legacy) {
    if (isValidUtf8(item)) return item;
    // Text saved as UTF-16 is never in the legacy code page as well: it is damaged.
    if (wasUtf16) {
        throw RuntimeError(error::invalidArgument, RuntimeMessage::itemHoldsDamagedUtf16, {path});
    }
    if (legacy.toUtf8) {
        if (std::optional<std::string> converted = legacy.toUtf8(item)) return std::move(*converted);
    }
    throw RuntimeError(error::invalidArgument, RuntimeMessage::itemInNeitherEncoding, {path, legacy.name});
}

}  // namespace

std::string itemText(ItemResult result, bool readFailed, bool wasUtf16, const std::string& path,
                     const LegacyCodePage& legacy) {
    // A failed read looks like the end of the file to the reader; report it as what it is.
    if (readFailed) throw RuntimeError(error::pathAccess, RuntimeMessage::pathAccess, {path});
    switch (result.status) {
        case ItemResult::Status::found:
            return decoded(std::move(result.text), wasUtf16, path, legacy);
        case ItemResult::Status::pastEnd:
            throw RuntimeError(error::inputPastEnd, RuntimeMessage::inputPastEnd, {path});
        case ItemResult::Status::tooLong:
            throw RuntimeError(error::invalidArgument, RuntimeMessage::itemTooLong,
                               {path, std::to_string(ItemScanner::maxItemBytes)});
        case ItemResult::Status::nulByte:
            break;
    }
    throw RuntimeError(error::invalidArgument, RuntimeMessage::itemHoldsNul, {path});
}

}  // namespace rt

#pragma once

#include <span>
#include <string>

#include "runtime/language.h"
#include "runtime/text/message_text.h"

namespace menufile {

// Every reason a menu file is refused, and the sentences the program wraps them in. The programs and
// the kit show them alike; each language's table (menu_file_messages.cpp) holds one text for each.
enum class MenuFileMessage {
    // Why a file cannot be read as a menu
    largerThanMiB,  // {0} the limit in MiB
    notAMenuFile,
    otherVersion,  // {0} the file's version, {1} the version this program reads
    cutShortOrLonger,
    checksumMismatch,
    contentsNotAsHeaderSays,
    itemBeyondEnd,      // {0} the item
    itemLargerThanMay,  // {0} the item
    itemEmpty,          // {0} the item
    itemProblem,        // {0} the item, {1} what is wrong with it
    // Why a menu cannot be written
    partProblem,        // {0} the item, {1} what is wrong with it
    partEmpty,          // {0} the item
    partLargerThanMiB,  // {0} the item, {1} the limit in MiB
    menuLargerThanMiB,  // {0} the limit in MiB
    // What is wrong with a text or a web address
    longerThanBytes,  // {0} the limit
    notUtf8,
    holdsControlCharacter,
    addressEmpty,
    longerThanCharacters,  // {0} the limit
    holdsBlank,
    notWebAddress,
    namesNoSite,
    // The program's sentences around a reason
    cannotBeUsedBy,     // {0} the menu file, {1} the program's version, {2} the reason
    itemNotAPicture,    // {0} the menu file, {1} the item
    itemNotOfSize,      // {0} the menu file, {1} the item, {2} width, {3} height in pixels
    itemOfOtherFormat,  // {0} the menu file, {1} the item, {2} the picture's format
    count
};

std::span<const rt::MessageEntry<MenuFileMessage>> menuFileMessageTable(rt::Language language);

// The message in `language` with its values put in as they are.
std::string menuFileText(rt::Language language, MenuFileMessage message, std::span<const std::string> arguments = {});

}  // namespace menufile

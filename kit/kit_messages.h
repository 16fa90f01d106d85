#pragma once

#include <span>
#include <string>

#include "runtime/language.h"
#include "runtime/message_text.h"

namespace kit {

// The kit's own words on its command line: its usage, what it says of arguments it cannot take,
// and what each command reports when done. Each language's table (kit_messages.cpp) holds one text
// for each.
enum class KitMessage {
    usage,
    needsValue,     // {0} the option
    unknownOption,  // {0} the option
    noCommand,
    brandTakesTwoFolders,
    oneCommandAndOneFolder,
    signNeedsCertificateAndKey,
    signTakesNoOtherOptions,
    signingOptionsAreForSign,
    programsIsForBrand,
    takesNoOptions,  // {0} the command
    previewNeedsOutput,
    checkTakesNoOutput,
    imageNeedsOutput,
    unknownCommand,     // {0} the command
    startedMenuFolder,  // {0} the menu folder, {1} the menu's text file
    drewMenu,           // {0} the folder of pictures
    putMenuFile,        // {0} the menu file, {1} the disc folder
    checking,           // {0} the disc folder
    count
};

std::span<const rt::MessageEntry<KitMessage>> kitMessageTable(rt::Language language);

// The message in `language` with its values put in as they are.
std::string kitText(rt::Language language, KitMessage message, std::span<const std::string> arguments = {});

}  // namespace kit

#pragma once

#include <span>
#include <string>
#include <vector>

#include "runtime/language.h"
#include "runtime/text/message_text.h"

namespace rt {

// Every text the runtime shows a reader: the errors it raises and the error box's own words. Each
// language's table (runtime_messages.cpp) holds one text for each.
enum class RuntimeMessage {
    // The error box
    errorBoxMessage,  // {0} the error's number, {1} its text
    errorBoxOk,
    unknownError,
    // Files
    fileNotFound,              // {0} the file
    pathAccess,                // {0} the file
    pathAccessNotRegularFile,  // {0} the file
    pathAccessNotOpen,         // {0} the file
    fileNameHoldsNul,
    inputPastEnd,           // {0} the file
    itemHoldsDamagedUtf16,  // {0} the file
    itemInNeitherEncoding,  // {0} the file, {1} the legacy code page
    itemTooLong,            // {0} the file, {1} the longest item in bytes
    itemHoldsNul,           // {0} the file
    cannotRead,             // {0} the file
    cannotReadBecause,      // {0} the file, {1} the system's reason
    notAFile,               // {0} the file
    fileLargerThan,         // {0} the file, {1} the limit in bytes
    fileTooLarge,           // {0} the file
    fileEndedWhileRead,     // {0} the file
    // Programs
    commandLineHoldsNul,
    commandLineTooLong,  // {0} the program, {1} the longest command line
    programNameHoldsNul,
    argumentHoldsNul,      // {0} the program
    permissionDenied,      // {0} the program
    notAProgram,           // {0} the program
    systemRefusedProgram,  // {0} the program, {1} the system's reason
    cannotStart,           // {0} the program
    cannotStartBecause,    // {0} the program, {1} the system's reason
    cannotStartWithCode,   // {0} the program, {1} the system's error code
    noMediaPlayer,         // {0} the video
    // Pictures
    pictureIndexOutOfBounds,  // {0} the picture asked for, {1} how many the list holds
    invalidPictureBecause,    // {0} the decoder's reason
    invalidPictureNoDecoder,
    invalidPictureNoData,
    invalidPictureStepFailed,  // {0} the decoding step, {1} its error code in hexadecimal
    invalidPictureSize,        // {0} width, {1} height in pixels
    // The picture rule, decided from the header
    pictureOfOtherFormat,    // {0} the format's name
    pictureOfNoFormatShown,  //
    pictureHeaderCutShort,   // {0} the format
    pictureHeaderDamaged,    // {0} the format, {1} the part of the header at fault
    pictureFormNotShown,     // {0} the format, {1} the form, in the format's own terms
    pictureLargerThanPlace,  // {0} width, {1} height declared, {2} width, {3} height of its place
    pictureNotAsDeclared,    // {0} width, {1} height declared, {2} width, {3} height decoded
    count
};

// A language's table, one entry per message.
std::span<const MessageEntry<RuntimeMessage>> runtimeMessageTable(Language language);

// The message in `language` with its values put in.
std::string runtimeText(Language language, RuntimeMessage message, std::span<const std::string> arguments = {});

}  // namespace rt

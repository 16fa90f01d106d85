#pragma once

#include <span>
#include <string>

#include "runtime/language.h"
#include "runtime/text/message_text.h"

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
    // A check's findings, their topics and its summary
    severityOk,
    severityNote,
    severityWarning,
    severityError,
    oneError,        // {0} the count
    errors,          // {0} the count
    oneWarning,      // {0} the count
    warnings,        // {0} the count
    summaryNoError,  // {0} the errors, {1} the warnings
    summaryError,    // {0} the errors, {1} the warnings
    topicCommandIniOnLinux,
    topicCommandIniOnWindows,
    topicLinuxProgram,
    topicWindowsProgram,
    topicPrograms,
    topicCatalogue,
    topicCatalogueOnLinux,
    topicCatalogueOnWindows,
    topicMenu,
    topicIntro,
    topicIntroPicture,
    topicIntroSound,
    topicIntroOnLinux,
    topicIntroOnWindows,
    topicNames,
    topicSize,
    topicArt,               // {0} the picture's file
    opensFileManager,       // {0} the file manager
    windowsProgramOnLinux,  // {0} the program
    noLinuxProgram,         // {0} the program
    noLinuxProgramRunBit,   // {0} the program
    startsWith,             // {0} the program, {1} its arguments
    noArguments,
    quotedArguments,    // {0} the arguments, each after a blank
    theArguments,       // {0} the arguments
    opensExplorerWith,  // {0} its arguments
    firstButtonFails,   // {0} the reason
    noProgramNamedBy,   // {0} the item
    commandIniMissing,
    menuCannotReadIt,      // {0} the reason
    foundAs,               // {0} the file
    savedAs,               // {0} where it was found, {1} its encoding, {2} the item
    textAfterItemDropped,  // {0} the text
    withByteOrderMark,     // {0} the encoding
    legacyCodePage,        // {0} the code page
    mayBeRun,              // {0} the program
    noLinuxMenuProgram,    // {0} the program
    isAWindowsProgram,     // {0} the program
    noWindowsMenuProgram,  // {0} the program
    noMenuProgramForAnyReader,
    catalogueMissing,         // {0} the catalogue
    catalogueNoLinuxProgram,  // {0} the catalogue
    catalogueIsLinuxProgram,  // {0} the catalogue
    catalogueNotStartable,    // {0} the catalogue, {1} why Windows cannot start it
    everyWindowsDecodes,      // {0} the stream
    streamNotVerified,        // {0} the stream, {1} why
    streamOnWindows,          // {0} the stream, {1} what Windows does with it
    pictureScaledDown,        // {0} width, {1} height, {2} the video area
    pictureFits,              // {0} the video area
    introMissing,             // {0} the intro
    introCannotBeOpened,      // {0} the intro, {1} why
    introFacts,               // {0} the intro, {1} its container, {2} its length, {3} its size
    playerCannotPlay,
    mediaFoundationOpens,  // {0} the container
    containerNotVerified,  // {0} the container, {1} why
    windowsDoesNotRead,    // {0} the container
    introHasNoPicture,
    noMenuFile,               // {0} the menu file
    menuFileCannotBeUsed,     // {0} the menu file, {1} why
    menuIconKept,             // {0} what is wrong with the icon
    menuFileShows,            // {0} the menu file, {1} the home page, {2} the education site
    menuFileShowsCaption,     // {0} the menu file, {1} the home page, {2} the education site, {3} the caption
    programReadsNoMenuFile,   // {0} the program, {1} the menu's version
    menuFileForOtherVersion,  // {0} the program, {1} its version, {2} the menu's version
    folderCannotBeRead,       // {0} the system's reason
    differsOnlyInCase,        // {0} the other name
    linkIsAbsolute,           // {0} the link and its target
    linkLeadsOutside,         // {0} the link and its target
    linkUnseenOnWindows,      // {0} the link and its target
    neitherFileNorFolder,
    fileCannotBeRead,
    namesFit,                   // {0} the files, {1} the folders
    moreThanADvd,               // {0} the disc's size, {1} a DVD's
    needsADvd,                  // {0} the disc's size, {1} a DVD's, {2} a CD's
    fitsACd,                    // {0} the disc's size, {1} a CD's
    missingFrom,                // {0} the folder
    pictureNotOfFormat,         // {0} the format, {1} the size
    pictureNotOfFormatBecause,  // {0} the format, {1} the size, {2} why
    pictureOfWrongSize,         // {0} its size, {1} the size needed
    pictureAsNeeded,            // {0} the format, {1} the size
    // The Windows program's signature, as check judges it and as sign makes it
    topicSignature,
    noWindowsProgramToRead,
    noPeHeader,
    peHeaderOfNeitherKind,
    peHeaderCutShort,
    noReadableCertificate,
    signatureUnreadable,
    signatureCarriesNoCertificate,
    anEccKey,
    aKeyOfType,  // {0} the key's type
    aKeyOfUnknownType,
    certificateExpiredTimestamped,    // {0} the certificate's subject, {1} its end
    certificateExpiredNoTimestamp,    // {0} the certificate's subject, {1} its end
    certificateEndsSoonTimestamped,   // {0} the certificate's subject, {1} its end, {2} the days
    certificateEndsSoonNoTimestamp,   // {0} the certificate's subject, {1} its end, {2} the days
    certificateValid,                 // {0} the certificate's subject, {1} its end
    signedWithRefusedKey,             // {0} the key
    cannotTellWhetherSigned,          // {0} the program, {1} why
    programNotSigned,                 // {0} the program
    signatureToolMissing,             // {0} the program, {1} the tool
    programChangedAfterSigning,       // {0} the program
    osslsigncodeCannotReadSignature,  // {0} the program
    programReason,                    // {0} the program, {1} why
    signatureVerifiesTimestamped,     // {0} the program, {1} the signer
    signatureVerifiesNoTimestamp,     // {0} the program, {1} the signer
    asSignedTimestamped,              // {0} the program, {1} the signer
    asSignedNoTimestamp,              // {0} the program, {1} the signer
    chainNotTrusted,                  // {0} osslsigncode's reason
    noReasonGiven,
    signatureNotVerified,          // {0} the program, {1} why
    nothingSigned,                 // {0} why
    stoppedNothingSigned,          // {0} the signal
    noProgramToSign,               // {0} the program
    toolNotInstalled,              // {0} the tool
    cannotReadFile,                // {0} the file
    noPrivateKey,                  // {0} the key's file
    fileReason,                    // {0} the file, {1} why
    certificateHoldsRefusedKey,    // {0} the certificate's file, {1} the key
    certificateExpired,            // {0} the certificate's subject, {1} its end
    noPassword,                    // {0} the password's file
    wrongPassword,                 // {0} the key's file, {1} the password's file
    keyNeedsPassword,              // {0} the key's file
    osslsigncodeFailed,            // {0} its status
    cannotReplaceProgram,          // {0} the program, {1} the system's reason
    signedTimestamped,             // {0} the program, {1} the signer, {2} its end, {3} the time-stamp server
    signedNoTimestamp,             // {0} the program, {1} the signer, {2} its end
    renewSoon,                     // {0} the days
    certificateNotForCodeSigning,  // {0} the certificate's file, {1} the purposes it lists
    keyNotOfCertificate,           // {0} the key's file, {1} the certificate's file
    timestampServerSilent,         // {0} the time-stamp server, {1} the seconds it was given
    timestampServerFailed,         // {0} the time-stamp server
    passwordFileReadableByOthers,  // {0} the password's file
    // A signed program kept or refused by brand, and what a stopped run leaves in a folder
    keptSignedProgram,          // {0} the program
    wouldReplaceSignedProgram,  // {0} the disc's program, {1} the unsigned program
    brandTakesOnly,
    kitLeftover,
    // Where preview may put its pictures
    previewIntoMenuFolder,    // {0} the menu folder
    previewFolderHoldsOther,  // {0} the folder, {1} what it holds
    // What is wrong with a menu folder, as menu, brand and preview find it
    pictureMissingFromFolder,  // {0} the picture's name, {1} the folder
    twoPicturesFor,            // {0} the picture's name, {1} the folder, {2} and {3} the two files
    fileIsEmpty,               // {0} the file
    fileIsMissing,             // {0} the file
    menuTextUnreadable,        // {0} the file, {1} the legacy code page
    menuTextLineUnexpected,    // {0} the file, {1} the line's number
    menuTextGivenTwice,        // {0} the file, {1} the line's number, {2} the name
    menuTextGivesNo,           // {0} the file, {1} the name
    menuPartProblem,           // {0} the file or folder to mend, {1} what is wrong
    previewFailed,             // {0} why
    menuFileCannotBeMade,      // {0} why
    menuWouldNotShow,          // {0} the menu's own error
    menuGaveNoReason,
    menuShowedNothing,
    // What the file system refuses: the paths and the system's reasons are put in as they are
    folderNotEmpty,          // {0} the folder
    cannotMake,              // {0} the folder, {1} the system's reason
    cannotMakeFolder,        // {0} the folder, {1} the system's reason
    fileHasFolderName,       // {0} the folder
    cannotWriteFile,         // {0} the file
    cannotWriteFileReason,   // {0} the file, {1} the system's reason
    cannotPutInPlace,        // {0} the file
    cannotMakeFolderIn,      // {0} the folder it would be made in, {1} the system's reason
    cannotWritePrivateFile,  // {0} the folder
    // What copying the programs, reading a disc folder and writing its image meet: paths, numbers
    // and the system's reasons are put in as they are
    notAFolder,          // {0} the path
    cannotCopyInto,      // {0} the program, {1} the disc folder
    noProgramsIn,        // {0} the folder
    copiedProgram,       // {0} the program
    noFolder,            // {0} the folder, {1} the system's reason
    cannotReadFolder,    // {0} the folder, {1} the system's reason
    symbolicLinkTo,      // {0} the link's target
    reachedThroughLink,  // {0} the link, {1} its target
    imageHoldsTheLink,   // {0} how the file is reached through a link
    liesOutsideDisc,
    cannotMakeTemporaryFolder,  // {0} the system's reason
    labelNotPrintable,          // {0} the label, {1} the longest a label may be
    imageInsideDisc,            // {0} the image
    outputExists,               // {0} the image
    outputNotAFile,             // {0} the image
    xorrisoNotInstalled,
    failsTheCheck,         // {0} the disc folder
    keepingOwnFile,        // {0} the file
    writingImage,          // {0} the image, {1} the percent written
    stoppedNoImage,        // {0} the signal
    xorrisoFailed,         // {0} its status
    noImageMade,           // {0} why
    wroteImage,            // {0} the image, {1} its size in bytes, {2} its size readable, {3} its label
    byteCount,             // {0} the count
    cannotMakeFileBeside,  // {0} the file, {1} the system's reason
    cannotNameImage,       // {0} the image, {1} the system's reason
    noProgramToRun,
    cannotStartProgram,     // {0} the program, {1} the system's reason
    cannotMakePipe,         // {0} the system's reason
    cannotHoldBackSignals,  // {0} the system's reason
    cannotWatchForSignals,  // {0} the system's reason
    iconNotAPicture,
    iconOfWrongSize,  // {0} the width, {1} the height
    // The picture rule, from a picture's header
    pictureOfOtherFormat,  // {0} the picture, {1} its format
    pictureRefusedByRule,  // {0} the picture, {1} the programs' reason
    // A menu folder's pictures in the publisher's words: names, formats, sizes and doubles
    pictureNotShownSaveAs,      // {0} the file
    namesDifferOnlyInCase,      // {0} the folder, {1} and {2} the two names
    pictureOfSize,              // {0} the picture, {1} its width, {2} its height, {3} and {4} the size it must be
    doubleShowsAnotherPicture,  // {0} the double, {1} its picture
    warningLine,                // {0} the warning, as menu, preview and brand print it
    menuTextComment,            // the lines menu.txt begins with, each after "; "
    // What Windows makes of a name, a program and the intro
    nameNotUtf8,
    nameTooLong,  // {0} its length, {1} the longest Joliet allows
    nameHoldsControlCharacter,
    nameHoldsForbidden,  // {0} the character
    nameEndsInBlankOrDot,
    noKindOfWindowsProgram,
    namedLikeWindowsProgram,
    introNotAviContent,
    waveNamedAviNotVerified,
    msmpeg4v1v2NotVerified,
    msmpeg4v3NotVerified,
    wmv7NotVerified,
    wmv8NotVerified,
    h263FromWindows8,
    wma1NotVerified,
    deepPcmNotVerified,
    floatPcmNotVerified,
    imaAdpcmNotListed,
    windowsDoesNotDecode,
    count
};

std::span<const rt::MessageEntry<KitMessage>> kitMessageTable(rt::Language language);

// The message in `language` with its values put in as they are.
std::string kitText(rt::Language language, KitMessage message, std::span<const std::string> arguments = {});

}  // namespace kit

#pragma once

// The items the tests read from a command.ini: the bytes of the file, what the item scanner finds in
// them, and what the platform's text file makes of them.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "runtime/runtime_error.h"
#include "runtime/text/item_scanner.h"

namespace test {

using namespace std::string_literals;

struct ItemCase {
    const char* name;
    std::string contents;
    std::optional<std::string> item;  // what the reader finds; nothing when it finds no item
    int error = 0;                    // the error the file raises
    // What the file gives when it decodes the bytes the reader found into other text.
    std::optional<std::string> decoded{};
};

inline const std::string oneMegabyte(1 << 20, 'x');
inline const std::string longestItem(rt::ItemScanner::maxItemBytes, 'x');

inline std::string utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// clang-format off
inline const ItemCase itemCases[] = {
    {"Plain", "velkbook\\book.exe\n", "velkbook\\book.exe"},
    {"QuotedWithCommasAndBlanks", "\"My Book, vol. 1\\book.exe \" , next\n", "My Book, vol. 1\\book.exe "},
    {"KeywordThenCommaAndMoreText", "tools\\viewer.exe --page 3, comment, more\n", "tools\\viewer.exe --page 3"},
    {"LeadingBlanksAndTabsTrailingBlanksDropped", " \t  book.exe \t \n", "book.exe"},
    {"CrLfLineEnd", "book.exe\r\nsecond\r\n", "book.exe"},
    {"LoneCrEndsTheLine", "book.exe\rsecond\r", "book.exe"},
    {"ByteOrderMarkSkipped", "\xEF\xBB\xBF" "book.exe\r\n", "book.exe"},
    {"IncompleteByteOrderMarkIsData", "\xEF\xBB" "book.exe\n", "\xEF\xBB" "book.exe", 0, "锘book.exe"},
    {"NoFinalLineEnd", "book.exe", "book.exe"},
    {"BlankLinesBeforeTheItemSkipped", "\n \r\n\t\r  book.exe\n", "book.exe"},
    {"UnterminatedQuoteRunsToLineEnd", "\"My Folder\\book.exe\r\nsecond\"\n", "My Folder\\book.exe"},
    {"EmptyQuotedItem", "\"\"\n", ""},
    // Bytes that are not UTF-8 are the legacy code page's (GB18030 unless the build says otherwise),
    // including a character whose second byte is a backslash.
    {"LegacyCodePage", "\xB9\xE2\xC5\xCC\\\xCA\xE9.exe\n", "\xB9\xE2\xC5\xCC\\\xCA\xE9.exe", 0, "光盘\\书.exe"},
    {"LegacyTrailByteIsABackslash", "\x81\\.exe\n", "\x81\\.exe", 0, "乗.exe"},
    {"Utf8PassesUnchanged", "光盘\\书.exe\n", "光盘\\书.exe"},
    {"NeitherUtf8NorLegacyText", "book\x80.exe\n", "book\x80.exe", rt::error::invalidArgument},
    {"Utf16LittleEndian", utf16(u"光盘\\书.exe\r\nsecond\r\n", false), std::nullopt, 0, "光盘\\书.exe"},
    {"Utf16BigEndianQuoted", utf16(u"\"a, b\" rest\n", true), std::nullopt, 0, "a, b"},
    {"Utf16SurrogatePair", utf16(u"\U0001D11Ex\n", false), std::nullopt, 0, "\xF0\x9D\x84\x9Ex"},
    // Damaged UTF-16 is refused, not read as some other name.
    {"Utf16LoneSurrogate", utf16(u"a\xD800x\n", false), std::nullopt, rt::error::invalidArgument, "a\xFFx"},
    {"Utf16HalfACodeUnitAtTheEnd", utf16(u"ab", true) + "c", std::nullopt, rt::error::invalidArgument, "ab\xFF"},
    {"Utf16NulCharacterInItem", utf16(u"bo\0ok"s, false), std::nullopt, rt::error::invalidArgument},
    {"LongestItem", longestItem + "\n", longestItem},
    {"ItemLongerThanACommandLine", oneMegabyte + "\n", std::nullopt, rt::error::invalidArgument},
    {"MegabyteOfBlanksBeforeTheItem", std::string(1 << 20, ' ') + "book.exe\n", std::nullopt, rt::error::invalidArgument},
    {"MegabyteOfBlanksInTheItem", "book" + std::string(1 << 20, ' ') + ".exe\n", std::nullopt, rt::error::invalidArgument},
    {"MegabyteAfterAQuotedItem", "\"book\"" + oneMegabyte + "\n", "book"},
    {"NulAfterTheItemNotRead", "book.exe\n\0\0"s, "book.exe"},
    {"EmptyFile", "", std::nullopt, rt::error::inputPastEnd},
    {"OnlyBlankLines", "\n  \r\n\t\n\r", std::nullopt, rt::error::inputPastEnd},
    {"OnlyByteOrderMark", "\xEF\xBB\xBF", std::nullopt, rt::error::inputPastEnd},
    {"NulByteInItem", "book\0.exe\n"s, std::nullopt, rt::error::invalidArgument},
    {"NulByteInQuotedItem", "\"book\0.exe\"\n"s, std::nullopt, rt::error::invalidArgument},
};
// clang-format on

inline void PrintTo(const ItemCase& c, std::ostream* out) { *out << c.name; }

// What the form gets from the first item of a platform's text file: the item, or the error's
// number and text.
struct Outcome {
    std::optional<std::string> item;
    int error = 0;
    std::string errorText;
};

// Reads the first item of the file at `path` as the form does, and closes the file.
template <class PlatformTextFile>
Outcome readAsTheFormDoes(const std::string& path) {
    Outcome outcome;
    try {
        PlatformTextFile file(path);
        outcome.item = file.readItem();
        file.close();
    } catch (const rt::RuntimeError& e) {
        outcome.error = e.number();
        outcome.errorText = e.what();
    }
    return outcome;
}

}  // namespace test

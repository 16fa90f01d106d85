#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/text/byte_source.h"

namespace rt {

// The outcome of reading one item. The reader knows nothing of files, so it reports rather than
// raises; each platform's text file turns the failures into runtime errors that name the file.
struct ItemResult {
    enum class Status {
        found,    // `text` holds the item
        pastEnd,  // the input ended before an item began
        nulByte,  // the item held a NUL byte, which would silently cut a path made from it
        tooLong,  // more than maxItemBytes were read without completing an item
    };
    Status status = Status::pastEnd;
    std::string text;
};

// Reads items from text the way the forms runtime's sequential input statement does:
// - blanks (spaces and tabs) and line ends before an item are skipped;
// - an item that begins with a double quote runs to the next double quote, or to the line's end
//   when the quote is never closed, and is taken without the quotes;
// - any other item runs to the next comma or line end, less its trailing blanks;
// - a line ends at LF, CRLF or a lone CR, and a CR is never part of an item;
// - a UTF-8 byte order mark at the very start of the input is skipped; every other byte passes
//   through unchanged, because the file is in the system's code page, not necessarily UTF-8.
// It asks its source for more only while an item is incomplete, so a long file is read no
// further than the one small read that completes the item asked for. An item, with the blanks and
// line ends before it, may take at most maxItemBytes: what a disc names in one line is a program
// and its arguments, which even Windows limits to 32767 characters, so a longer one is refused
// rather than read on for ever.
class ItemScanner {
public:
    static constexpr std::size_t maxItemBytes = 32767;

    explicit ItemScanner(ByteSource& source) : source_(source) {}

    // The next item: each call continues after the separator that ended the item before. After
    // a NUL byte is reported the reader's position is undefined.
    ItemResult next();

    // The rest of the line the last item was read from, up to its line end and at most
    // maxItemBytes long: after a quoted item, what follows its closing quote; after an unquoted
    // one, what follows the comma that ended it, or nothing when the line ended it. A program that
    // reads one item never sees it; the publisher's kit shows it. Consumes what it returns.
    std::string restOfLine();

private:
    // The byte `ahead` places past the current one, or -1 when the input ends before it. Reads
    // from the source only when the buffer does not hold that byte yet.
    int peek(std::size_t ahead = 0);
    // Consumes one byte; false once the item has taken more bytes than it may.
    bool advance() { return ++position_, ++consumed_ <= maxItemBytes; }
    void skipBom();
    bool skipRestOfQuotedItem();

    ByteSource& source_;
    std::string buffer_;
    std::size_t position_ = 0;  // the next byte to consume
    std::size_t filled_ = 0;    // the end of the bytes the source has given
    std::size_t consumed_ = 0;  // bytes consumed by the item being read
    bool ended_ = false;
    bool atStart_ = true;
    bool afterQuotedItem_ = false;
};

// The first item of `contents`, read by the rules above. Tests and the fuzzer use it.
ItemResult readFirstItem(std::string_view contents);

}  // namespace rt

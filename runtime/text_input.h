#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/byte_source.h"
#include "runtime/text_decoding.h"

namespace rt {

// The outcome of reading one item. The reader knows nothing of files, so it reports rather than
// raises; TextInputFile turns the failures into runtime errors that name the file.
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
class ItemReader {
public:
    static constexpr std::size_t maxItemBytes = 32767;

    explicit ItemReader(ByteSource& source) : source_(source) {}

    // The next item: each call continues after the separator that ended the item before. After
    // a NUL byte is reported the reader's position is undefined.
    ItemResult next();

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

// A text file opened for sequential input, as the forms runtime's "open for input as file
// number 1" did. The file is read through a small buffer, never whole, and is closed by close()
// or, on every other path including an error, by the destructor.
//
// Publishers save the file as their editor does, so its text is decoded into the program's UTF-8:
// UTF-16 with a byte order mark (what Windows Notepad calls "Unicode") is read as such, and an
// item that is not valid UTF-8 is read in the legacy code page of the disc's readers, as the
// system the discs were first made for read it.
class TextInputFile {
public:
    // Opens `path`, which is already a native path. Raises RuntimeError: fileNotFound when nothing
    // is there, pathAccess when it cannot be opened or is not a regular file (a folder, a pipe or
    // a device, which could keep the program waiting for ever), invalidArgument when the path
    // holds a NUL byte.
    explicit TextInputFile(std::string path);
    ~TextInputFile();
    TextInputFile(const TextInputFile&) = delete;
    TextInputFile& operator=(const TextInputFile&) = delete;

    // Reads the next item. Raises RuntimeError: inputPastEnd when the file ends before an item,
    // invalidArgument when the item holds a NUL byte, is longer than ItemReader::maxItemBytes or is
    // text in neither UTF-8 nor the legacy code page, pathAccess when reading fails or the file
    // has been closed.
    std::string readItem();
    void close() noexcept;
    bool isOpen() const noexcept { return source_.fd >= 0; }
    const std::string& path() const noexcept { return path_; }

private:
    // The item as UTF-8: unchanged when it is UTF-8 already, else read in the legacy code page.
    std::string decoded(std::string item) const;

    // Owns the open descriptor and remembers why a read failed, since the reader only sees an end.
    class FileSource final : public ByteSource {
    public:
        FileSource() = default;
        ~FileSource() override { close(); }
        FileSource(const FileSource&) = delete;
        FileSource& operator=(const FileSource&) = delete;
        std::size_t read(char* buffer, std::size_t size) override;
        void close() noexcept;

        int fd = -1;
        int readErrno = 0;
    };

    std::string path_;
    FileSource source_;
    Utf16Decoder decoder_{source_};
    ItemReader reader_{decoder_};
};

}  // namespace rt

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// Where an ItemReader takes its bytes from. read() fills at most `size` bytes of `buffer` and
// returns how many it gave; 0 means the input has ended. It may give fewer than asked for without
// having ended, as a pipe does, and the reader only asks again when it needs more.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

// The outcome of reading one item. The reader knows nothing of files, so it reports rather than
// raises; TextInputFile turns the failures into runtime errors that name the file.
struct ItemResult {
    enum class Status {
        found,    // `text` holds the item
        pastEnd,  // the input ended before an item began
        nulByte,  // the item held a NUL byte, which would silently cut a path made from it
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
// further than the one small read that completes the item asked for.
class ItemReader {
public:
    explicit ItemReader(ByteSource& source) : source_(source) {}

    // The next item: each call continues after the separator that ended the item before. After
    // a NUL byte is reported the reader's position is undefined.
    ItemResult next();

private:
    // The byte `ahead` places past the current one, or -1 when the input ends before it. Reads
    // from the source only when the buffer does not hold that byte yet.
    int peek(std::size_t ahead = 0);
    void advance() { ++position_; }
    void skipBom();
    void skipRestOfQuotedItem();

    ByteSource& source_;
    std::string buffer_;
    std::size_t position_ = 0;  // the next byte to consume
    std::size_t filled_ = 0;    // the end of the bytes the source has given
    bool ended_ = false;
    bool atStart_ = true;
    bool afterQuotedItem_ = false;
};

// The first item of `contents`, read by the rules above. Tests and the fuzzer use it.
ItemResult readFirstItem(std::string_view contents);

// A text file opened for sequential input, as the forms runtime's "open for input as file
// number 1" did. The file is read through a small buffer, never whole, and is closed by close()
// or, on every other path including an error, by the destructor.
class TextInputFile {
public:
    // Opens `path`, which is already a native path. Raises RuntimeError: fileNotFound when nothing
    // is there, pathAccess when it cannot be opened or is a folder, invalidArgument when the path
    // holds a NUL byte.
    explicit TextInputFile(std::string path);
    ~TextInputFile();
    TextInputFile(const TextInputFile&) = delete;
    TextInputFile& operator=(const TextInputFile&) = delete;

    // Reads the next item. Raises RuntimeError: inputPastEnd when the file ends before an item,
    // invalidArgument when the item holds a NUL byte, pathAccess when reading fails or the file
    // has been closed.
    std::string readItem();
    void close() noexcept;
    bool isOpen() const noexcept { return source_.fd >= 0; }
    const std::string& path() const noexcept { return path_; }

private:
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
    ItemReader reader_{source_};
};

}  // namespace rt

#pragma once

#include <memory>
#include <string>

#include "runtime/item_reader.h"
#include "runtime/text_decoding.h"
#include "runtime/text_file.h"

namespace rt::posix {

// A text file opened for sequential input, as the forms runtime's "open for input as file
// number 1" did. The file is read through a small buffer, never whole, and is closed by close()
// or, on every other path including an error, by the destructor.
//
// Publishers save the file as their editor does, so its text is decoded into the program's UTF-8:
// UTF-16 with a byte order mark (what Windows Notepad calls "Unicode") is read as such, and an
// item that is not valid UTF-8 is read in the legacy code page of the disc's readers, as the
// system the discs were first made for read it.
class TextInputFile final : public TextFile {
public:
    // Opens `path`, which is already a native path. Raises RuntimeError: fileNotFound when nothing
    // is there, pathAccess when it cannot be opened or is not a regular file (a folder, a pipe or
    // a device, which could keep the program waiting for ever), invalidArgument when the path
    // holds a NUL byte.
    explicit TextInputFile(std::string path);
    ~TextInputFile() override;
    TextInputFile(const TextInputFile&) = delete;
    TextInputFile& operator=(const TextInputFile&) = delete;

    // Reads the next item. Raises RuntimeError: inputPastEnd when the file ends before an item,
    // invalidArgument when the item holds a NUL byte, is longer than ItemReader::maxItemBytes or is
    // text in neither UTF-8 nor the legacy code page, pathAccess when reading fails or the file
    // has been closed.
    std::string readItem() override;
    void close() noexcept override;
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
    Utf16Decoder decoder_{source_};
    ItemReader reader_{decoder_};
};

// Opens the text file the forms name `formPath`, with "\" after `programFolder` read as "/" and
// the names below it found regardless of letter case (see findIgnoringCase).
std::unique_ptr<TextFile> openTextFile(const std::string& formPath, const std::string& programFolder);

}  // namespace rt::posix

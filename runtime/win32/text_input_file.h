#pragma once

#include <windows.h>

#include <string>

#include "runtime/item_reader.h"
#include "runtime/text_decoding.h"
#include "runtime/text_file.h"

namespace rt::win32 {

// A text file opened for sequential input, read through a small buffer, never whole. Its items
// are decoded as on every platform (see itemText): UTF-8, UTF-16 with a byte order mark, or the
// legacy code page of the disc's readers.
class TextInputFile final : public TextFile {
public:
    // Opens `path`. Raises RuntimeError: fileNotFound when nothing is there, pathAccess when it
    // cannot be opened or is not a file on a disk (a folder, a pipe or a device, which could keep
    // the program waiting for ever), invalidArgument when the path holds a NUL byte.
    explicit TextInputFile(std::string path);
    ~TextInputFile() override = default;
    TextInputFile(const TextInputFile&) = delete;
    TextInputFile& operator=(const TextInputFile&) = delete;

    std::string readItem() override;
    void close() noexcept override { source_.close(); }

private:
    class FileSource final : public ByteSource {
    public:
        FileSource() = default;
        ~FileSource() override { close(); }
        FileSource(const FileSource&) = delete;
        FileSource& operator=(const FileSource&) = delete;
        std::size_t read(char* buffer, std::size_t size) override;
        void close() noexcept;

        HANDLE file = INVALID_HANDLE_VALUE;
        bool readFailed = false;
    };

    std::string path_;
    FileSource source_;
    Utf16Decoder decoder_{source_};
    ItemReader reader_{decoder_};
};

}  // namespace rt::win32

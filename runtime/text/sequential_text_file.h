#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "runtime/ports/text_file.h"
#include "runtime/text/byte_source.h"
#include "runtime/text/item_scanner.h"
#include "runtime/text/item_text.h"
#include "runtime/text/text_decoding.h"

namespace rt {

// A file a platform has opened for reading, reached through the platform's read call; the
// platform's file is closed when this goes.
class OpenedFile {
public:
    virtual ~OpenedFile() = default;
    // Fills at most `size` bytes of `buffer` and says how many it gave, 0 once the file has ended;
    // nothing when the read failed.
    virtual std::optional<std::size_t> read(char* buffer, std::size_t size) = 0;
};

// A text file opened for sequential input, read through a small buffer, never whole, its items
// decoded as on every platform (see itemText): UTF-8, UTF-16 with a byte order mark, or the legacy
// code page of the disc's readers. Each platform gives only how it opens a file and reads it.
class SequentialTextFile : public TextFile {
public:
    // How a platform opens `path` for reading. Raises the RuntimeError the forms meet when it
    // cannot: fileNotFound when nothing is there, pathAccess when it cannot be opened or is not a
    // plain file (a folder, a pipe or a device, which could keep the program waiting for ever).
    using Opener = std::unique_ptr<OpenedFile> (*)(const std::string& path);

    // Opens `path` with `open`. Raises RuntimeError: invalidArgument when the path holds a NUL
    // byte, which no system's file names hold, before anything is opened; or what `open` raises.
    // `legacy` must outlive the file.
    SequentialTextFile(std::string path, Opener open, const LegacyCodePage& legacy);
    SequentialTextFile(const SequentialTextFile&) = delete;
    SequentialTextFile& operator=(const SequentialTextFile&) = delete;

    // Reads the next item. Raises RuntimeError: inputPastEnd when the file ends before an item,
    // invalidArgument when the item holds a NUL byte, is longer than ItemScanner::maxItemBytes or is
    // text in neither UTF-8 nor the legacy code page, pathAccess when reading fails or the file
    // has been closed.
    std::string readItem() override;
    void close() noexcept override { source_.file.reset(); }
    bool isOpen() const noexcept { return source_.file != nullptr; }
    const std::string& path() const noexcept { return path_; }

private:
    // The platform's file, and whether a read of it failed, since the reader only sees an end.
    struct FileSource final : public ByteSource {
        std::size_t read(char* buffer, std::size_t size) override;

        std::unique_ptr<OpenedFile> file;
        bool readFailed = false;
    };

    std::string path_;
    const LegacyCodePage& legacy_;
    FileSource source_;
    Utf16Decoder decoder_{source_};
    ItemScanner reader_{decoder_};
};

}  // namespace rt

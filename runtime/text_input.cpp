#include "runtime/text_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "runtime/legacy_code_page.h"
#include "runtime/runtime_error.h"
#include "runtime/utf8.h"

namespace rt {

namespace {

// Large enough that a typical one-line file takes one read, small enough that a huge file costs
// nothing beyond its first item.
constexpr std::size_t chunkSize = 4096;

bool isBlank(int c) { return c == ' ' || c == '\t'; }
bool isLineEnd(int c) { return c == '\n' || c == '\r'; }

class StringSource final : public ByteSource {
public:
    explicit StringSource(std::string_view text) : rest_(text) {}
    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min(size, rest_.size());
        std::copy_n(rest_.data(), n, buffer);
        rest_.remove_prefix(n);
        return n;
    }

private:
    std::string_view rest_;
};

}  // namespace

int ItemReader::peek(std::size_t ahead) {
    while (filled_ - position_ <= ahead && !ended_) {
        if (buffer_.size() - filled_ < chunkSize) {
            // Only the bytes not yet consumed are kept, at the front, with room for a chunk after
            // them; the buffer so stays about one chunk long however long the item is.
            std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(position_),
                      buffer_.begin() + static_cast<std::ptrdiff_t>(filled_), buffer_.begin());
            filled_ -= position_;
            position_ = 0;
            if (buffer_.size() - filled_ < chunkSize) buffer_.resize(filled_ + chunkSize);
        }
        const std::size_t got = source_.read(buffer_.data() + filled_, chunkSize);
        filled_ += got;
        if (got == 0) ended_ = true;
    }
    if (filled_ - position_ <= ahead) return -1;
    return static_cast<unsigned char>(buffer_[position_ + ahead]);
}

void ItemReader::skipBom() {
    // Each byte is asked for only once the ones before it matched, so a short first line that a
    // pipe delivers on its own is never waited on for a third byte.
    if (peek(0) == 0xEF && peek(1) == 0xBB && peek(2) == 0xBF) position_ += 3;
}

bool ItemReader::skipRestOfQuotedItem() {
    // What follows a closing quote up to the separator belongs to no item; the separator itself
    // is consumed when it is a comma, and a line end is left to be skipped as one.
    for (int c = peek(); c >= 0 && !isLineEnd(c); c = peek()) {
        if (!advance()) return false;
        if (c == ',') break;
    }
    return true;
}

ItemResult ItemReader::next() {
    consumed_ = 0;
    if (atStart_) {
        atStart_ = false;
        skipBom();
    }
    const ItemResult tooLong{ItemResult::Status::tooLong, {}};
    if (afterQuotedItem_) {
        afterQuotedItem_ = false;
        if (!skipRestOfQuotedItem()) return tooLong;
    }

    int c = peek();
    while (isBlank(c) || isLineEnd(c)) {
        if (!advance()) return tooLong;
        c = peek();
    }
    if (c < 0) return {ItemResult::Status::pastEnd, {}};

    ItemResult result{ItemResult::Status::found, {}};
    if (c == '"') {
        advance();
        for (c = peek(); c >= 0 && !isLineEnd(c); c = peek()) {
            if (!advance()) return tooLong;
            if (c == '"') {
                afterQuotedItem_ = true;
                break;
            }
            if (c == 0) return {ItemResult::Status::nulByte, {}};
            result.text.push_back(static_cast<char>(c));
        }
        return result;
    }

    for (; c >= 0 && !isLineEnd(c); c = peek()) {
        if (!advance()) return tooLong;
        if (c == ',') break;
        if (c == 0) return {ItemResult::Status::nulByte, {}};
        result.text.push_back(static_cast<char>(c));
    }
    while (!result.text.empty() && isBlank(result.text.back())) result.text.pop_back();
    return result;
}

ItemResult readFirstItem(std::string_view contents) {
    StringSource source(contents);
    return ItemReader(source).next();
}

std::size_t TextInputFile::FileSource::read(char* buffer, std::size_t size) {
    if (fd < 0) return 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno == EINTR) continue;
        readErrno = errno;
        return 0;
    }
}

void TextInputFile::FileSource::close() noexcept {
    if (fd >= 0) {
        // Even when close() reports an error the descriptor is gone, so it is never retried.
        ::close(fd);
        fd = -1;
    }
}

TextInputFile::TextInputFile(std::string path) : path_(std::move(path)) {
    if (path_.find('\0') != std::string::npos) {
        throw RuntimeError(error::invalidArgument, "Invalid procedure call or argument: a file name holds a NUL byte");
    }
    // Opening a pipe for reading waits for a writer, and a device may never answer: the file is
    // opened without waiting, and anything but a regular file is refused before it is read.
    int fd;
    do {
        fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) throw RuntimeError(error::fileNotFound, "File not found: " + path_);
        throw RuntimeError(error::pathAccess, "Path/File access error: " + path_);
    }
    source_.fd = fd;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        source_.close();
        // A folder opens for reading on this system but has no text to give.
        const bool folder = S_ISDIR(info.st_mode);
        throw RuntimeError(error::pathAccess,
                           "Path/File access error: " + path_ + (folder ? "" : " is not a regular file"));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

TextInputFile::~TextInputFile() = default;

void TextInputFile::close() noexcept { source_.close(); }

std::string TextInputFile::readItem() {
    if (!isOpen()) throw RuntimeError(error::pathAccess, "Path/File access error: " + path_ + " is not open");
    ItemResult result = reader_.next();
    // A failed read looks like the end of the file to the reader; report it as what it is.
    if (source_.readErrno != 0) throw RuntimeError(error::pathAccess, "Path/File access error: " + path_);
    switch (result.status) {
        case ItemResult::Status::found:
            return decoded(std::move(result.text));
        case ItemResult::Status::pastEnd:
            throw RuntimeError(error::inputPastEnd, "Input past end of file: " + path_);
        case ItemResult::Status::tooLong:
            throw RuntimeError(error::invalidArgument, "Invalid procedure call or argument: " + path_ +
                                                           " holds an item longer than " +
                                                           std::to_string(ItemReader::maxItemBytes) + " bytes");
        case ItemResult::Status::nulByte:
            break;
    }
    throw RuntimeError(error::invalidArgument,
                       "Invalid procedure call or argument: " + path_ + " holds a NUL byte in the item read");
}

std::string TextInputFile::decoded(std::string item) const {
    if (isValidUtf8(item)) return item;
    if (std::optional<std::string> converted = legacyToUtf8(item)) return std::move(*converted);
    throw RuntimeError(error::invalidArgument, "Invalid procedure call or argument: " + path_ +
                                                   " holds text in neither UTF-8 nor " + legacyCodePage());
}

}  // namespace rt

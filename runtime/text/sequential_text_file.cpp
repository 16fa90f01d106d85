#include "runtime/text/sequential_text_file.h"

#include <utility>

#include "runtime/runtime_error.h"

namespace rt {

std::size_t SequentialTextFile::FileSource::read(char* buffer, std::size_t size) {
    if (!file) return 0;
    const std::optional<std::size_t> got = file->read(buffer, size);
    if (!got) {
        readFailed = true;
        return 0;
    }
    return *got;
}

SequentialTextFile::SequentialTextFile(std::string path, Opener open, const LegacyCodePage& legacy)
    : path_(std::move(path)), legacy_(legacy) {
    if (path_.find('\0') != std::string::npos) {
        throw RuntimeError(error::invalidArgument, RuntimeMessage::fileNameHoldsNul);
    }
    source_.file = open(path_);
}

std::string SequentialTextFile::readItem() {
    if (!isOpen()) throw RuntimeError(error::pathAccess, RuntimeMessage::pathAccessNotOpen, {path_});
    ItemResult result = reader_.next();
    return itemText(std::move(result), source_.readFailed, decoder_.decodesUtf16(), path_, legacy_);
}

}  // namespace rt

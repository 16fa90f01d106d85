#pragma once

#include <string>

namespace rt {

// A text file opened for sequential input, as the forms runtime's "open for input as file number 1"
// did. Each platform opens it by its own rules and reads it with the core's ItemScanner; the file is
// closed by close() or, on every other path including an error, by the destructor.
class TextFile {
public:
    virtual ~TextFile() = default;
    // Reads the next item, as UTF-8. Raises RuntimeError: inputPastEnd when the file ends before an
    // item, invalidArgument when the item cannot be read as text, pathAccess when reading fails or
    // the file has been closed.
    virtual std::string readItem() = 0;
    virtual void close() noexcept = 0;
};

}  // namespace rt

#pragma once

#include <string>

#include "runtime/text/sequential_text_file.h"

namespace rt::win32 {

// A text file opened for sequential input, read as on every platform (see SequentialTextFile)
// through a file handle.
class TextInputFile final : public SequentialTextFile {
public:
    // Opens `path`. Raises RuntimeError: fileNotFound when nothing is there, pathAccess when it
    // cannot be opened or is not a file on a disk (a folder, a pipe or a device, which could keep
    // the program waiting for ever), invalidArgument when the path holds a NUL byte.
    explicit TextInputFile(std::string path);
};

}  // namespace rt::win32

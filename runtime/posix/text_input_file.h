#pragma once

#include <memory>
#include <string>

#include "runtime/text/sequential_text_file.h"

namespace rt::posix {

// A text file opened for sequential input, as the forms runtime's "open for input as file
// number 1" did, read as on every platform (see SequentialTextFile) through a descriptor.
//
// Publishers save the file as their editor does, so its text is decoded into the program's UTF-8:
// UTF-16 with a byte order mark (what Windows Notepad calls "Unicode") is read as such, and an
// item that is not valid UTF-8 is read in the legacy code page of the disc's readers, as the
// system the discs were first made for read it.
class TextInputFile final : public SequentialTextFile {
public:
    // Opens `path`, which is already a native path. Raises RuntimeError: fileNotFound when nothing
    // is there, pathAccess when it cannot be opened or is not a regular file (a folder, a pipe or
    // a device, which could keep the program waiting for ever), invalidArgument when the path
    // holds a NUL byte.
    explicit TextInputFile(std::string path);
};

// Opens the text file the forms name `formPath`, with "\" after `programFolder` read as "/" and
// the names below it found regardless of letter case (see findIgnoringCase).
std::unique_ptr<TextFile> openTextFile(const std::string& formPath, const std::string& programFolder);

}  // namespace rt::posix

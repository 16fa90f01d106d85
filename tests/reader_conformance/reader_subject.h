#pragma once

#include <string>

#include "runtime/playback/reader.h"

namespace reader_conformance {

// The readers the table runs over. Where they legitimately differ, a case says so by this.
enum class ReaderKind { ffmpeg, mediaFoundation };

// The reader under test, supplied by each test program: its kind, its opener, and where the clips made by clips.cmake
// lie (a path the reader can open).
struct ReaderSubject {
    ReaderKind kind;
    rt::playback::ReaderOpener open;
    std::string (*clip)(const std::string& name);
};

ReaderSubject readerSubject();

}  // namespace reader_conformance

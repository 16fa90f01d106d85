#include "runtime/ffmpeg/module_reader.h"
#include "runtime/ffmpeg/reader_module.h"
#include "tests/reader_conformance/reader_subject.h"

namespace reader_conformance {

// The FFmpeg reader as the Linux program opens it, through the module's C functions, here in the same process.
ReaderSubject readerSubject() {
    return {ReaderKind::ffmpeg, rt::ffmpeg::moduleReaderOpener(*discmenu_reader_module()),
            [](const std::string& name) { return std::string(DISCMENU_READER_CLIPS) + "/" + name; }};
}

}  // namespace reader_conformance

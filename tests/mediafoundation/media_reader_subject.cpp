#include "runtime/mediafoundation/media_reader.h"
#include "tests/mediafoundation/clip_folder.h"
#include "tests/reader_conformance/reader_subject.h"

namespace reader_conformance {

ReaderSubject readerSubject() {
    return {ReaderKind::mediaFoundation, rt::mediafoundation::mediaReaderOpener(),
            [](const std::string& name) { return clip(name.c_str()); }};
}

}  // namespace reader_conformance

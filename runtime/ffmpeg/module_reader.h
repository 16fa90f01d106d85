#pragma once

#include "runtime/ffmpeg/reader_module.h"
#include "runtime/playback/reader.h"

namespace rt::ffmpeg {

// Opens readers through the reader module's C functions (see reader_module.h). The pictures are written into images
// the program recycles, so steady playing allocates nothing per picture. `module` must outlive every reader.
playback::ReaderOpener moduleReaderOpener(const discmenu_reader_calls& module);

}  // namespace rt::ffmpeg

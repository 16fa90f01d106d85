#pragma once

#include <cstddef>

namespace rt::ffmpeg {

// What the player reads from a media file at a time. The first picture waits for every byte of the reads before it,
// and on a slow disc each kilobyte counts (the system reads ahead in proportion to the request as well): 16 KiB holds
// a common AVI header with a small first picture, half of what FFmpeg's own file protocol asks for. Until the first
// frame is out the system reads no more than is asked for (see FileInput::readAheadFromNow); later reads are as quick
// in all: the system's read-ahead grows as the reads go on, and a packet larger than this is read in one piece. The
// platform asks the system for the intro's first read ahead of time, while the player is still loading.
inline constexpr std::size_t fileReadSize = 16 * 1024;

}  // namespace rt::ffmpeg

#pragma once

namespace rt::playback {

// The longest a picture is held, in seconds, by its stated length or by the file's stated end: a slideshow's or a
// still scene's picture stands this long at most, and a longer one is a broken file's. It is also the longest wait on
// the file's own schedule that the stall watch lets stand. One rule for every reader, so that a file holds its
// pictures alike on every system; plain data, which a reader built as a module of its own may share.
inline constexpr double longestHeldPicture = 30.0;

}  // namespace rt::playback

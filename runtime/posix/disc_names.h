#pragma once

#include <string>
#include <string_view>

namespace rt::posix {

// Discs are made for readers whose system finds names regardless of letter case, and the same
// disc mounted here may show `VELK.AVI` or `velk.avi`, `VELKBOOK/BOOK.EXE` or `velkbook/book.exe`,
// depending on its extensions and the mount options. The program finds its files as those readers
// would.
//
// The path of the file `path` names, found that way: `path` itself when something is there (an
// exact name always wins). Otherwise each component after `knownFolder`, which is a real folder
// taken as it is, is looked up in turn: an exact name first, else the entries whose names differ
// from it only in the letters A to Z. Where several entries match, the first in byte order is
// taken, so the choice is the same on every run and every mount. When a component matches nothing,
// `path` is returned unchanged, so that errors name what the program looked for.
//
// Only reads folders; nothing is ever written. A path that does not begin with `knownFolder`, or
// an empty `knownFolder`, is only taken exactly.
std::string findIgnoringCase(const std::string& path, std::string_view knownFolder);

}  // namespace rt::posix

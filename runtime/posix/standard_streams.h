#pragma once

namespace rt::posix {

// Opens standard input, output and error on /dev/null where they are closed. A program started
// with them closed would otherwise hand those numbers to the first files it opens, such as the
// connection to the X server, and any library writing a complaint to "standard error" would
// write it into that connection and wedge the program.
void reopenClosedStandardStreams();

}  // namespace rt::posix

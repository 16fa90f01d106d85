#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/language.h"

namespace kit {

// Runs the program `argv[0]` (a full path) with that argument vector, never through a shell, with
// no input, and hands each line it writes to its standard output or error to `onLine` as it comes;
// a carriage return ends a line too, as progress lines use it. Returns the exit status, 128 plus
// the signal's number when a signal ended it. Raises std::runtime_error, saying why in `language`,
// when it cannot be started.
//
// With a `stopFd`, the program runs in a session of its own, without the terminal, so that only
// the kit decides when it ends, and it never waits for an answer at the terminal: once `stopFd` is readable, the group
// is asked to end (SIGTERM), made to (SIGKILL) when it has not within a few seconds, and the program is waited for
// before this returns.
int runProgram(const std::vector<std::string>& argv, const std::function<void(std::string_view line)>& onLine,
               int stopFd = -1, rt::Language language = rt::Language::english);

}  // namespace kit

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/language.h"

namespace kit {

// How the kit runs one of the programs it relies on (osslsigncode, openssl, xorriso).
struct ChildOptions {
    // Once readable, the program's process group is asked to end (SIGTERM), made to (SIGKILL) when
    // it has not within a few seconds, and the program is waited for before runProgram returns.
    int stopFd = -1;
    // When above 0, the program's process group is killed once it has run this long (a server that
    // accepts and never answers would hold it for good).
    int secondsAllowed = 0;
    // A descriptor the program is handed as its descriptor 3, such as a pipe holding a password
    // it is told to read from /dev/fd/3: the password then never lies in a file.
    int handedFd = -1;
};

// What runProgram ended with: the exit status, 128 plus the signal's number when a signal ended it,
// and whether the time allowed ran out.
struct ChildEnd {
    int status = -1;
    bool outOfTime = false;
};

// Runs the program `argv[0]` (a full path) with that argument vector, never through a shell, with
// no input, and hands each line it writes to its standard output or error to `onLine` as it comes;
// a carriage return ends a line too, as progress lines use it. Raises std::runtime_error, saying why
// in `language`, when it cannot be started.
//
// The program ends with the kit: it is killed when the kit ends, by whatever means, even by
// SIGKILL, so that no signing or image writing goes on with nobody to finish or clean up after it.
// Its signals are let through, at their default actions. With a `stopFd` or a time allowed, it runs
// in a session of its own, without the terminal, so that only the kit decides when it ends, and it
// never waits for an answer at the terminal.
ChildEnd runProgram(const std::vector<std::string>& argv, const std::function<void(std::string_view line)>& onLine,
                    const ChildOptions& options, rt::Language language = rt::Language::english);

// The same with only a `stopFd`; returns the exit status.
int runProgram(const std::vector<std::string>& argv, const std::function<void(std::string_view line)>& onLine,
               int stopFd = -1, rt::Language language = rt::Language::english);

}  // namespace kit

#pragma once

#include <optional>
#include <string>

namespace rt::posix {

// What a request that failed with `error` (an errno value) ran out of, naming the process's own limit that ran out
// when one is set, so that whoever started the program under `ulimit` hears which one to raise: "out of memory: the
// program's address space is limited to 200 MiB (ulimit -v 204800)", "too many open files: the limit is 8 (ulimit
// -n 8)". Nothing when `error` is no shortage of memory or of descriptors.
std::optional<std::string> shortageOf(int error);

// The same for a thread that could not be started: the system says "try again" whether the address space has no
// room for the thread's stack or the user has too many threads, so the address space is looked at again.
std::optional<std::string> threadShortage(int error);

// The descriptor limit, when it leaves the process fewer than `wanted` descriptors to open now: for a library that
// says only that it failed, having tried other ways that overwrote the system's error since.
std::optional<std::string> descriptorShortage(int wanted);

// Words for what stopped the program, ready to follow a colon: the shortage when `error` is one, else the system's
// own text for it.
std::string reasonOf(int error);

}  // namespace rt::posix

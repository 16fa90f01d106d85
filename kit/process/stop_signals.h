#pragma once

#include <signal.h>

#include "runtime/language.h"
#include "runtime/posix/unique_fd.h"

namespace kit {

// While the kit writes an image it holds a temporary file, a staging folder and a running
// xorriso, and Ctrl-C (SIGINT), SIGTERM or a closed terminal (SIGHUP) must not end it before it
// has stopped xorriso and removed them. For as long as this object lives those signals are held
// back: they become readable on `fd()` instead. When it ends, the previous signal mask comes back
// and a signal still held is delivered then, after everything made since was removed, so the kit
// still ends as that signal says. What stops it from holding them back it says in `language`.
class StopSignals {
public:
    explicit StopSignals(rt::Language language = rt::Language::english);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Readable once one of the signals has come.
    int fd() const { return fd_.get(); }
    // The signal that has come and is held, or 0.
    int received() const;

private:
    sigset_t previous_{};
    rt::posix::UniqueFd fd_;
};

}  // namespace kit

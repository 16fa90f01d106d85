#pragma once

#include <vector>

#include "runtime/headless/headless_backend.h"
#include "runtime/posix/command_line.h"
#include "runtime/posix/posix_system.h"

namespace test {

// The headless backend with the rules of this host for what the core leaves to the platform: form
// paths become POSIX paths, text files open as the real program opens them, pictures decode with
// SDL_image, and command lines are resolved against the real file system as the real program
// resolves them, then recorded instead of started.
class HostBackend : public rt::headless::HeadlessBackend {
public:
    HostBackend();

    // The programs the forms started, as the POSIX backend would have started them.
    std::vector<rt::posix::ResolvedCommand> startedPrograms;

private:
    rt::posix::PosixSystem system_;
};

}  // namespace test

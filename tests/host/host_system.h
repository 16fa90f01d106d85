#pragma once

#include <vector>

#include "runtime/headless/headless_system.h"
#include "runtime/posix/command_line.h"

namespace test {

// The headless system services with the rules of this host for what the core leaves to the
// platform: form paths become POSIX paths below `folder`, text files open as the real program opens
// them, and command lines are resolved against the real file system as the real program resolves
// them, then recorded instead of started.
class HostSystem : public rt::headless::HeadlessSystem {
public:
    HostSystem();

    // The programs the forms started, as the POSIX services would have started them.
    std::vector<rt::posix::ResolvedCommand> startedPrograms;
};

}  // namespace test

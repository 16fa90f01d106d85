#pragma once

#include <memory>
#include <string>

#include "process.h"

namespace e2e {

// An X server of a given screen size for one test, on a display number the server picks itself
// so it never takes one that is in use.
class PrivateXvfb {
public:
    PrivateXvfb(int width, int height);  // throws std::runtime_error when it does not come up
    const std::string& name() const { return name_; }

private:
    std::unique_ptr<Process> server_;
    std::string name_;
};

}  // namespace e2e

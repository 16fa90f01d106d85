#pragma once

#include <memory>
#include <string>
#include <vector>

#include "process.h"

namespace e2e {

// An X server of a given screen size for one test, on a display number the server picks itself
// so it never takes one that is in use.
class PrivateXvfb {
public:
    // `options` go to Xvfb as they are, e.g. {"-fp", "built-ins"} for a server without core fonts.
    // Throws std::runtime_error when it does not come up.
    PrivateXvfb(int width, int height, const std::vector<std::string>& options = {}, int depth = 24);
    const std::string& name() const { return name_; }

private:
    std::unique_ptr<Process> server_;
    std::string name_;
};

}  // namespace e2e

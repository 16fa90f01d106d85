// The program these tests drive: this build's binary, started directly. E2E_PROGRAM, when set, names another build
// of it instead, so the tests can be run against an older program to show they catch what a change mends.
#include <cstdlib>

#include "disc.h"

namespace e2e {

ProgramUnderTest programUnderTest() {
    const char* other = std::getenv("E2E_PROGRAM");
    return {.binary = other && *other ? other : E2E_DISCMENU,
            .fileName = "discmenu",
            .runner = {},
            .folderName = "QUORIN DISC"};
}

}  // namespace e2e

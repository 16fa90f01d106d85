// The program these tests drive: this build's binary, started directly.
#include "disc.h"

namespace e2e {

ProgramUnderTest programUnderTest() {
    return {.binary = E2E_DISCMENU, .fileName = "discmenu", .runner = {}, .folderName = "QUORIN DISC"};
}

}  // namespace e2e

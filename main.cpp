#include "runtime/ports/platform.h"
#include "startup/form2.h"

namespace {

int runProgram() {
    return rt::runOnPlatform([](rt::Application& app) { return app.run<Form2>(); });
}

}  // namespace

#ifdef DISCMENU_PROGRAM_MODULE
// On Linux the program's code is a module that the file on the disc unpacks and runs (runtime/linux/launcher.cpp).
extern "C" __attribute__((visibility("default"))) int discmenu_program_main() { return runProgram(); }
#else
int main() { return runProgram(); }
#endif

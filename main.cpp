#include "runtime/platform.h"
#include "startup/form2.h"

int main() {
    return rt::runOnPlatform([](rt::Application& app) { return app.run<Form2>(); });
}

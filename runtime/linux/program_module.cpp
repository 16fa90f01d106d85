#include "runtime/linux/program_module.h"

#include <dlfcn.h>

#include "runtime/linux/executable_module_file.h"
#include "runtime/posix/unique_fd.h"

namespace rt {

ProgramEntry loadProgramModule(std::span<const std::uint8_t> compressed, std::string& whyNot) {
    const posix::UniqueFd file = executableModuleFile("discmenu", compressed, whyNot);
    if (file.get() < 0) return nullptr;
    // Every symbol is bound now: a library the system lacks is reported here, not at its first call.
    void* module = dlopen(("/proc/self/fd/" + std::to_string(file.get())).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* reason = dlerror();
        whyNot = reason ? reason : "the system's loader refused it";
        return nullptr;
    }
    const auto entry = reinterpret_cast<ProgramEntry>(dlsym(module, DISCMENU_PROGRAM_MODULE_ENTRY));
    if (!entry) whyNot = "it has no entry point " DISCMENU_PROGRAM_MODULE_ENTRY;
    return entry;
}

}  // namespace rt

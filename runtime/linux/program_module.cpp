#include "runtime/linux/program_module.h"

#include <dlfcn.h>

#include <utility>

#include "runtime/linux/executable_module_file.h"
#include "runtime/posix/unique_fd.h"

namespace rt {

ProgramEntry loadProgramModule(std::span<const std::uint8_t> compressed, std::string& whyNot) {
    posix::UniqueFd file = executableModuleFile("discmenu", compressed, whyNot);
    if (file.get() < 0) return nullptr;
    void* module = loadModule(std::move(file), whyNot);
    if (!module) {
        if (std::optional<std::string> shortage = shortageNamedIn(whyNot)) whyNot = *shortage + " (" + whyNot + ")";
        return nullptr;
    }
    const auto entry = reinterpret_cast<ProgramEntry>(dlsym(module, DISCMENU_PROGRAM_MODULE_ENTRY));
    if (!entry) whyNot = "it has no entry point " DISCMENU_PROGRAM_MODULE_ENTRY;
    return entry;
}

}  // namespace rt

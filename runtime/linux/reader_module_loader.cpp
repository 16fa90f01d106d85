#include "runtime/linux/reader_module_loader.h"

#include <dlfcn.h>

#include <cstdio>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "runtime/linux/executable_module_file.h"
#include "runtime/posix/resource_limits.h"
#include "runtime/posix/unique_fd.h"

namespace rt::ffmpeg {

namespace {

void reportSkipped(const std::string& whyNot) {
    std::fprintf(stderr, "discmenu: the intro is skipped, its player cannot be loaded: %s\n", whyNot.c_str());
}

const discmenu_reader_calls* load(std::span<const std::uint8_t> compressedModule) {
    std::string whyNot;
    posix::UniqueFd file = executableModuleFile("discmenu-reader", compressedModule, whyNot);
    if (file.get() < 0) {
        // Not the usual machine without FFmpeg: this one will not run the player's code from any file the program
        // can make, and whoever looks after it should hear why the intro was skipped.
        reportSkipped(whyNot);
        return nullptr;
    }
    // Every symbol is bound now, on this thread, not at the first call on the player's. The usual machine without
    // FFmpeg's libraries stops here, and the intro is skipped without a word; one whose libraries are there but
    // cannot be mapped within the process's limits is told which limit stopped them.
    void* handle = loadModule(std::move(file), whyNot);
    if (!handle) {
        if (std::optional<std::string> shortage = shortageNamedIn(whyNot))
            reportSkipped(*shortage + " (" + whyNot + ")");
        return nullptr;
    }
    using Entry = const discmenu_reader_calls* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, DISCMENU_READER_MODULE_ENTRY));
    const discmenu_reader_calls* module = entry ? entry() : nullptr;
    return module && module->version == DISCMENU_READER_MODULE_VERSION ? module : nullptr;
}

}  // namespace

ReaderModuleLoader::ReaderModuleLoader(std::span<const std::uint8_t> compressedModule) {
    try {
        thread_ = std::thread([arrival = arrival_, done = done_, compressedModule] {
            arrival->arrive(load(compressedModule));
            done->store(true);
        });
    } catch (const std::system_error& error) {
        // No thread to load on: the same as a system without FFmpeg's libraries, and the menu comes.
        reportSkipped("no thread to load it on: " + posix::threadShortage(error.code().value()).value_or(error.what()));
        arrival_->close();
        done_->store(true);
    }
}

ReaderModuleLoader::~ReaderModuleLoader() {
    arrival_->close();
    if (!thread_.joinable()) return;
    if (done_->load())
        thread_.join();
    else
        thread_.detach();
}

}  // namespace rt::ffmpeg

#include "runtime/linux/player_module_loader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <lzma.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "runtime/posix/unique_fd.h"

#ifndef MFD_EXEC
#define MFD_EXEC 0x0010U
#endif

namespace rt::media {

namespace {

bool writeAll(int fd, const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// Unpacks xz data into `fd`. False for damaged data, as a program altered on its way to the disc would carry: the
// data carries its own check.
bool unpackInto(int fd, std::span<const std::uint8_t> compressed) {
    lzma_stream stream = LZMA_STREAM_INIT;
    // The module is packed with a small dictionary; anything asking for more is not the module.
    if (lzma_stream_decoder(&stream, 64 << 20, 0) != LZMA_OK) return false;
    stream.next_in = compressed.data();
    stream.avail_in = compressed.size();
    std::uint8_t chunk[16384];
    lzma_ret status = LZMA_OK;
    while (status == LZMA_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = lzma_code(&stream, LZMA_FINISH);
        if ((status == LZMA_OK || status == LZMA_STREAM_END) && !writeAll(fd, chunk, sizeof chunk - stream.avail_out))
            status = LZMA_PROG_ERROR;
    }
    lzma_end(&stream);
    return status == LZMA_STREAM_END;
}

// A sealed file in memory holding the module. The module is loaded from there rather than from a copy on the disc
// or in a temporary folder: nothing else can change it between writing and loading.
posix::UniqueFd memoryFileWith(std::span<const std::uint8_t> compressed) {
    // Kernels that may refuse executable memory files by default want to be asked for one; older ones do not know the
    // flag.
    int fd = memfd_create("discmenu-player", MFD_CLOEXEC | MFD_ALLOW_SEALING | MFD_EXEC);
    if (fd < 0 && errno == EINVAL) fd = memfd_create("discmenu-player", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    posix::UniqueFd file(fd);
    if (fd < 0 || !unpackInto(fd, compressed)) return {};
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    return file;
}

const PlayerModule* load(std::span<const std::uint8_t> compressedModule) {
    const posix::UniqueFd file = memoryFileWith(compressedModule);
    if (file.get() < 0) return nullptr;
    const std::string path = "/proc/self/fd/" + std::to_string(file.get());
    // Every symbol is bound now, on this thread, not at the first call on the player's.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    using Entry = const PlayerModule* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, DISCMENU_PLAYER_MODULE_ENTRY));
    return entry ? entry() : nullptr;
}

}  // namespace

PlayerModuleLoader::PlayerModuleLoader(std::span<const std::uint8_t> compressedModule, Arrived arrived)
    : state_(std::make_shared<State>()) {
    state_->arrived = std::move(arrived);
    thread_ = std::thread([state = state_, compressedModule] {
        const PlayerModule* module = load(compressedModule);
        std::lock_guard lock(state->mutex);
        state->module = module;
        if (state->arrived) std::exchange(state->arrived, {})(module);
        state->done = true;
    });
}

PlayerModuleLoader::~PlayerModuleLoader() {
    {
        std::lock_guard lock(state_->mutex);
        state_->arrived = {};
    }
    if (state_->done)
        thread_.join();
    else
        thread_.detach();
}

bool PlayerModuleLoader::leftSomethingBehind() const {
    if (!state_->done) return true;
    std::lock_guard lock(state_->mutex);
    return state_->module && state_->module->workersLeftBehind();
}

}  // namespace rt::media

#include "runtime/linux/executable_module_file.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <lzma.h>
#include <sys/mman.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "runtime/posix/resource_limits.h"

#ifndef MFD_EXEC
#define MFD_EXEC 0x0010U
#endif

namespace rt {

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

// Unpacks xz data into `fd`: LZMA_STREAM_END when whole; anything else for damaged data, as a program altered on its
// way to the disc would carry (the data carries its own check), or memory that ran out.
lzma_ret unpackInto(int fd, std::span<const std::uint8_t> compressed) {
    lzma_stream stream = LZMA_STREAM_INIT;
    // The module is packed with a small dictionary; anything asking for more is not the module.
    if (const lzma_ret started = lzma_stream_decoder(&stream, 64 << 20, 0); started != LZMA_OK) return started;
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
    return status;
}

// Whether the system lets the file's contents be mapped as code, as the loader will: a noexec mount, a memory file
// made non-executable by the system's policy, or a security module may refuse it.
bool mapsAsCode(int fd) {
    const long page = ::sysconf(_SC_PAGESIZE);
    const std::size_t length = page > 0 ? static_cast<std::size_t>(page) : 4096;
    void* mapped = ::mmap(nullptr, length, PROT_READ | PROT_EXEC, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) return false;
    ::munmap(mapped, length);
    return true;
}

// Unpacks the module into `file` and checks that it can be mapped as code; on failure says why in `whyNot`.
bool fill(const posix::UniqueFd& file, std::span<const std::uint8_t> compressed, const std::string& where,
          std::string& whyNot) {
    if (const lzma_ret unpacked = unpackInto(file.get(), compressed); unpacked != LZMA_STREAM_END) {
        whyNot = where + ": the module cannot be unpacked";
        if (unpacked == LZMA_MEM_ERROR) whyNot += std::string(": ") + std::strerror(ENOMEM);
        return false;
    }
    if (!mapsAsCode(file.get())) {
        whyNot = where + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

posix::UniqueFd sealedMemoryFile(const char* name, std::span<const std::uint8_t> compressed, std::string& whyNot) {
    // Kernels that may refuse executable memory files by default want to be asked for one; older ones do not know the
    // flag. A refusal (vm.memfd_noexec=2) is final: a memory file asked for without the flag could not run code.
    int fd = ::memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING | MFD_EXEC);
    if (fd < 0 && errno == EINVAL) fd = ::memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        whyNot = std::string("executable memory file: ") + std::strerror(errno);
        return {};
    }
    posix::UniqueFd file(fd);
    if (!fill(file, compressed, "executable memory file", whyNot)) return {};
    ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    return file;
}

// Folders for a private file: the user's own runtime folder first, then the system's temporary ones.
std::vector<std::string> privateFileFolders() {
    std::vector<std::string> folders;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') folders.push_back(runtime);
    for (const char* folder : {"/tmp", "/var/tmp", "/dev/shm"}) folders.push_back(folder);
    return folders;
}

// A file made without a name, and with O_EXCL never given one: nobody else can open it by a path, plant it
// beforehand or swap it afterwards, and it is gone with its last descriptor.
posix::UniqueFd unnamedFileIn(const std::string& folder, std::span<const std::uint8_t> compressed,
                              std::string& whyNot) {
    posix::UniqueFd file(::open(folder.c_str(), O_TMPFILE | O_EXCL | O_RDWR | O_CLOEXEC, 0700));
    if (file.get() < 0) {
        whyNot = "private file in " + folder + ": " + std::strerror(errno);
        return {};
    }
    struct statvfs mount {};
    if (::fstatvfs(file.get(), &mount) == 0 && (mount.f_flag & ST_NOEXEC)) {
        whyNot = "private file in " + folder + ": mounted noexec";
        return {};
    }
    if (!fill(file, compressed, "private file in " + folder, whyNot)) return {};
    return file;
}

// Whether `reason` ends with the system's words for one of its errors, as the system's loader ends most of its own.
bool endsWithTheSystemsWords(const std::string& reason) {
    for (int error = 1; error < 256; ++error)
        if (reason.ends_with(std::string(": ") + std::strerror(error))) return true;
    return false;
}

// The system loader's words for a library it could not map into the address space, which it says without the
// system's: the mapping of a file it has opened and read fails for want of room.
bool isMappingFailure(const std::string& reason) {
    return reason.ends_with("failed to map segment from shared object") ||
           reason.ends_with("cannot map zero-fill pages");
}

}  // namespace

// Read from the words rather than errno: the system's loader, and the allocator, may have met and got past other
// errors on their way.
std::optional<std::string> shortageNamedIn(const std::string& reason) {
    for (int error : {ENOMEM, EMFILE, ENFILE})
        if (reason.ends_with(std::strerror(error))) return posix::shortageOf(error);
    return std::nullopt;
}

posix::UniqueFd executableModuleFile(const char* name, std::span<const std::uint8_t> compressed, std::string& whyNot) {
    std::string reasons;
    // A limit of the process's own that stopped every way is said first: it is the one thing to change.
    std::optional<std::string> shortage;
    const auto note = [&reasons, &shortage](const std::string& reason) {
        if (!shortage) shortage = shortageNamedIn(reason);
        reasons += (reasons.empty() ? "" : "; ") + reason;
    };
    std::string reason;
    if (posix::UniqueFd file = sealedMemoryFile(name, compressed, reason); file.get() >= 0) return file;
    note(reason);
    for (const std::string& folder : privateFileFolders()) {
        if (posix::UniqueFd file = unnamedFileIn(folder, compressed, reason); file.get() >= 0) return file;
        note(reason);
    }
    whyNot = shortage ? *shortage + "; " + reasons : reasons;
    return {};
}

void* loadModule(posix::UniqueFd file, std::string& whyNot) {
    errno = 0;
    void* module = dlopen(("/proc/self/fd/" + std::to_string(file.get())).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const int error = errno;
        const char* reason = dlerror();
        whyNot = reason ? reason : "the system's loader refused it";
        // The loader ends its words with the system's for most errors, but not for a library it could not map into
        // the address space; the error the mapping met may still be in errno.
        if (!endsWithTheSystemsWords(whyNot)) {
            if (error == ENOMEM || error == EMFILE || error == ENFILE)
                whyNot += std::string(": ") + std::strerror(error);
            else if (isMappingFailure(whyNot))
                whyNot += std::string(": ") + std::strerror(ENOMEM);
        }
        return nullptr;
    }
    // Never closed, as the module is never unloaded; it is closed on exec like every file the program makes.
    file.release();
    return module;
}

}  // namespace rt

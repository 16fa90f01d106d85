#include "runtime/linux/program_read_ahead.h"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace rt {
namespace {

// The pages of one loaded part of the program that come from its file.
void adviseOnPart(const dl_phdr_info& program, const ElfW(Phdr) & part, std::uintptr_t pageSize) {
    if (part.p_type != PT_LOAD || part.p_filesz == 0) return;
    const std::uintptr_t start = (program.dlpi_addr + part.p_vaddr) & ~(pageSize - 1);
    const std::uintptr_t end = program.dlpi_addr + part.p_vaddr + part.p_filesz;
    void* const pages = reinterpret_cast<void*>(start);
    const std::size_t length = end - start;
    // WILLNEED reads exactly the pages not yet in the cache, without the marks that make the kernel read on
    // past them; RANDOM then stops a mark left by an earlier window from doing so when its page is first
    // touched. Faults after this find their pages in the cache.
    ::madvise(pages, length, MADV_WILLNEED);
    ::madvise(pages, length, MADV_RANDOM);
}

int adviseOnProgram(dl_phdr_info* object, std::size_t, void*) {
    // The program itself comes first; its name is empty. Returning non-zero stops at it.
    const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    for (ElfW(Half) i = 0; i < object->dlpi_phnum; ++i) adviseOnPart(*object, object->dlpi_phdr[i], pageSize);
    return 1;
}

}  // namespace

void readProgramFileAheadOnce() { ::dl_iterate_phdr(adviseOnProgram, nullptr); }

}  // namespace rt

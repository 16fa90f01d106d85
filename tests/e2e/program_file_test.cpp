// The program's file as the kernel reads it from a disc: the writable data before the code, so that the data's
// page, which is faulted in while the program is being started, draws in the front of the file and not the menu
// attached after the code. A build whose linker script could not be made falls back to the usual layout
// silently, and the first picture from a 1x drive comes about a second later: this says so.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <vector>

#include "disc.h"

namespace e2e {
namespace {

struct LoadedParts {
    std::optional<std::uint64_t> firstWritable, firstExecutable;
};

LoadedParts loadedPartsOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    Elf64_Ehdr header{};
    file.read(reinterpret_cast<char*>(&header), sizeof header);
    EXPECT_TRUE(file && header.e_ident[EI_CLASS] == ELFCLASS64) << path << " is no 64-bit program";
    LoadedParts parts;
    for (int i = 0; file && i < header.e_phnum; ++i) {
        Elf64_Phdr part{};
        file.seekg(static_cast<std::streamoff>(header.e_phoff + i * std::uint64_t{header.e_phentsize}));
        file.read(reinterpret_cast<char*>(&part), sizeof part);
        if (!file || part.p_type != PT_LOAD) continue;
        if ((part.p_flags & PF_W) && !parts.firstWritable) parts.firstWritable = part.p_offset;
        if ((part.p_flags & PF_X) && !parts.firstExecutable) parts.firstExecutable = part.p_offset;
    }
    return parts;
}

TEST(ProgramFile, PutsItsWritableDataBeforeItsCode) {
#ifndef E2E_DATA_FIRST_LAYOUT
    GTEST_SKIP() << "this configuration (unoptimised) keeps the linker's usual layout";
#endif
    const LoadedParts parts = loadedPartsOf(programUnderTest().binary);
    ASSERT_TRUE(parts.firstWritable && parts.firstExecutable);
    EXPECT_LT(*parts.firstWritable, *parts.firstExecutable);
}

}  // namespace
}  // namespace e2e

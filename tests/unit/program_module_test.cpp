// The program's code as the Linux program's file carries it: the launcher unpacks and loads it and finds its entry,
// and refuses, with the reason, a damaged copy or a module that is not the program's.
#include "runtime/linux/program_module.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/linux/reader_module_loader.h"

namespace {

std::vector<std::uint8_t> builtProgramModule() {
    std::ifstream file(DISCMENU_TEST_PROGRAM_MODULE, std::ios::binary);
    EXPECT_TRUE(file) << DISCMENU_TEST_PROGRAM_MODULE;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Each case is loaded beside the program's own code, as in the running program: the system's loader knows a module by
// the name it was loaded under, and a module loaded through a /proc/self/fd number the program's code had used would
// be taken for it.
TEST(ProgramModule, LoadsWithItsEntryPointAndRefusesADamagedOrForeignModuleWithTheReason) {
    const std::vector<std::uint8_t> packed = builtProgramModule();
    std::string whyNot;
    ASSERT_NE(rt::loadProgramModule(packed, whyNot), nullptr) << whyNot;

    const std::vector<std::uint8_t> notXz = {'E', 'L', 'F', 0, 1, 2, 3};
    const struct {
        const char* name;
        std::span<const std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"not xz data", notXz, "cannot be unpacked"},
        {"cut short", std::span(packed).first(packed.size() / 2), "cannot be unpacked"},
        // Loads, but is the reader, not the program.
        {"another module", rt::ffmpeg::builtInReaderModule(), "no entry point " DISCMENU_PROGRAM_MODULE_ENTRY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string refusal;
        EXPECT_EQ(rt::loadProgramModule(c.bytes, refusal), nullptr);
        EXPECT_NE(refusal.find(c.reason), std::string::npos) << refusal;
    }
}

}  // namespace

// On Linux the menu's pictures are read from a section of the program's own file when the menu first shows. A file
// that is not what it should be (a damaged copy on a scratched disc, say) gives a clear error, never a crash.
#include "art/file_section.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<char> ownFile() {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FileSection, AFileThatCannotGiveTheSectionIsAClearError) {
    const fs::path folder = fs::temp_directory_path() / ("file-section-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::vector<char> whole = ownFile();
    ASSERT_GT(whole.size(), 4096u);
    const auto write = [&folder](const char* name, const char* bytes, std::size_t count) {
        std::ofstream(folder / name, std::ios::binary).write(bytes, static_cast<std::streamsize>(count));
        return (folder / name).string();
    };
    const std::string text = "[menu]\nnot a program\n";

    const struct {
        const char* name;
        std::string path;
        const char* section;
        const char* saying;
    } cases[] = {
        {"no such file", (folder / "missing").string(), ".discmenu.menu_pictures", "No such file"},
        {"not a program", write("text", text.data(), text.size()), ".discmenu.menu_pictures", "ELF header"},
        {"cut before its table of sections", write("cut", whole.data(), 4096), ".discmenu.menu_pictures",
         "table of sections lies beyond"},
        {"without the section", "/proc/self/exe", ".no.such.section", "no section .no.such.section"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            art::readFileSection(c.path, c.section);
            ADD_FAILURE() << "read a section";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.saying), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind(c.path, 0), 0u) << "names the file: " << e.what();
        }
    }
    fs::remove_all(folder);
}

}  // namespace

// Appends the built-in menu to the Linux program once it is linked (see attached_menu.h).
//   attach_builtin_menu PROGRAM HOME-PAGE EDUCATION-SITE BACKGROUND BUTTON01..BUTTON10 ICON
//                       BACKGROUND_2X BUTTON01_2X..BUTTON10_2X
// The pictures at twice the size may be empty files: the menu then has none.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/attached_menu.h"
#include "common/menu_file.h"

namespace {

std::vector<std::uint8_t> contentsOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool endsWithFooter(const std::string& program) {
    std::ifstream file(program, std::ios::binary | std::ios::ate);
    if (!file) throw std::runtime_error("cannot read " + program);
    if (file.tellg() < static_cast<std::streamoff>(art::attachedFooterSize)) return false;
    art::AttachedFooter footer{};
    file.seekg(-static_cast<std::streamoff>(footer.size()), std::ios::end);
    file.read(reinterpret_cast<char*>(footer.data()), static_cast<std::streamsize>(footer.size()));
    return file && art::attachedMenuLength(footer).has_value();
}

}  // namespace

int main(int argc, char** argv) {
    constexpr int pictureCount = 23;
    if (argc != 4 + pictureCount) {
        std::fprintf(stderr,
                     "usage: attach_builtin_menu PROGRAM HOME-PAGE EDUCATION-SITE BACKGROUND BUTTON01..10 ICON "
                     "BACKGROUND_2X BUTTON01_2X..10_2X\n");
        return 2;
    }
    try {
        const std::string program = argv[1];
        // The linker writes a new file each time; one that has a menu already was not linked again.
        if (endsWithFooter(program)) throw std::runtime_error(program + " has a built-in menu already");
        menufile::MenuContents menu;
        menu.homePage = argv[2];
        menu.educationSite = argv[3];
        menu.background = contentsOf(argv[4]);
        for (int n = 0; n < 10; ++n) menu.buttons[static_cast<std::size_t>(n)] = contentsOf(argv[5 + n]);
        menu.icon = contentsOf(argv[15]);
        menu.background2x = contentsOf(argv[16]);
        for (int n = 0; n < 10; ++n) menu.buttons2x[static_cast<std::size_t>(n)] = contentsOf(argv[17 + n]);
        menu.programVersion = std::string(menufile::programVersion());
        const std::vector<std::uint8_t> bytes = menufile::write(menu);
        const art::AttachedFooter footer = art::attachedMenuFooter(bytes.size());

        std::ofstream out(program, std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.write(reinterpret_cast<const char*>(footer.data()), static_cast<std::streamsize>(footer.size()));
        out.close();
        if (!out) throw std::runtime_error("cannot write " + program);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "attach_builtin_menu: %s\n", e.what());
        return 1;
    }
}

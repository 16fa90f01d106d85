// Writes whole menu files for the menu file fuzzer to start from, with the writer the kit uses: a
// file whose checksum holds reaches the table of contents and the texts, where the reading is.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/menu_file.h"

namespace {

std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

menufile::MenuContents small() {
    menufile::MenuContents contents;
    // The reader does not decode pictures: a few bytes that start like each format do.
    contents.background = bytes("\xFF\xD8\xFF\xE0 jpeg");
    for (int n = 1; n <= 10; ++n) contents.buttons[n - 1] = bytes("BM bitmap " + std::to_string(n));
    contents.icon = bytes("\x89PNG\r\n\x1a\n png");
    contents.homePage = "https://example.org/";
    contents.educationSite = "http://example.net/learn?x=1";
    contents.caption = "";
    contents.programVersion = "1.0";
    return contents;
}

bool save(const std::string& folder, const std::string& name, const menufile::MenuContents& contents) {
    const std::vector<std::uint8_t> file = menufile::write(contents);
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_menu_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    menufile::MenuContents captioned = small();
    captioned.caption = "Example Press 出版社";
    captioned.educationSite = "https://example.net/光盘/";
    menufile::MenuContents longest = small();
    longest.homePage = "https://example.org/" + std::string(1024 - 20, 'a');
    longest.caption = std::string(menufile::largestText, 'c');
    const bool saved = save(folder, "plain.menu", small()) && save(folder, "captioned.menu", captioned) &&
                       save(folder, "longest.menu", longest);
    if (!saved) std::fprintf(stderr, "make_menu_seeds: cannot write into %s\n", folder.c_str());
    return saved ? 0 : 1;
}

// A menu folder started by the kit beside a disc the check passes, for the tests of menu, brand,
// preview and check on a publisher's menu.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/menu_file.h"
#include "tests/kit/kit_fixture.h"

namespace kit_test {

namespace fs = std::filesystem;

// The menu's version mark as the real programs carry it, ending in a NUL.
inline std::string versionMark(std::string_view version) {
    return menufile::versionMarkPrefix + std::string(version) + std::string(1, '\0');
}

// Every file below the folder with its bytes: anything written there changes it.
inline std::map<std::string, std::string> contentsOf(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        files[fs::relative(entry.path(), folder).string()] = entry.is_regular_file() ? readAll(entry.path()) : "<dir>";
    return files;
}

// A disc the check passes, a menu folder started by the kit, and a folder of programs that carry
// this kit's version mark, for `brand --programs`.
class MenuBrandTest : public ::testing::Test {
public:
    MenuBrandTest() {
        disc.makeGood();
        const KitRun started = runKit({"menu", menu().string()});
        EXPECT_EQ(started.status, 0) << started.output;
        fs::create_directories(programs());
        program("discmenu", "#!/bin/sh\nexit 0\n# " + versionMark(menufile::programVersion()));
    }

    fs::path menu() const { return disc.root() / "menu folder"; }
    fs::path programs() const { return disc.root() / "programs"; }
    void program(const std::string& name, const std::string& bytes) const {
        std::ofstream(programs() / name, std::ios::binary | std::ios::trunc) << bytes;
        fs::permissions(programs() / name, fs::perms::owner_all, fs::perm_options::add);
    }
    void menuText(const std::string& bytes) const {
        std::ofstream(menu() / "menu.txt", std::ios::binary | std::ios::trunc) << bytes;
    }
    KitRun brand() const {
        return runKit({"brand", menu().string(), disc.folder().string(), "--programs", programs().string()});
    }
    KitRun check() const { return runKit({"check", disc.folder().string()}); }
    KitRun preview() const { return runKit({"preview", menu().string(), "-o", (disc.root() / "preview").string()}); }
    // A file of the menu folder written anew.
    void put(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream(menu() / name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // menu.txt with this home page line (or none), the other two, and any more lines.
    void menuLines(const std::string& home, const std::string& extra = "") const {
        menuText(home + "education site = https://example.net/\ncaption = Press\n" + extra);
    }
    // The menu folder's picture `stem` (button03, icon), whichever format the kit wrote it in.
    fs::path picture(const std::string& stem) const {
        for (const char* extension : {".bmp", ".png", ".jpg", ".jpeg"})
            if (fs::exists(menu() / (stem + extension))) return menu() / (stem + extension);
        return {};
    }
    // The picture `stem` replaced by the file `with`, which keeps its extension.
    void replace(const std::string& stem, const fs::path& with) const {
        fs::remove(picture(stem));
        fs::copy_file(with, menu() / (stem + with.extension().string()));
    }

    DiscFolder disc;
};

}  // namespace kit_test

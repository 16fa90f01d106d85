// The system DLLs the Windows program uses beyond the KnownDLLs (winmm, Media Foundation's mfplat
// and mfreadwrite) come from the system folder at run time: a Windows without Media Foundation
// still gets the menu, and a DLL of the same name planted beside the program never runs.
#include <sys/wait.h>

#include <filesystem>

#include "clips.h"
#include "e2e_test.h"
#include "map_watch.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// The program's usual quiet settings, with more DLL rules after them.
std::string dllOverrides(const std::string& more) { return programUnderTest().env.at("WINEDLLOVERRIDES") + ";" + more; }

class SystemLibrariesTest : public E2eTest {
protected:
    // Starts the program on a disc with a short clip, with `env` added, and expects the menu to come
    // and its close button to end the program cleanly. Without a player the intro's window must
    // never reach the screen, not even as a black window for a moment before the menu.
    void expectWorkingMenu(const std::map<std::string, std::string>& env, bool introPlays) {
        disc.putClip(clip({1, 320, 240}));
        MapWatch maps;
        program = disc.start(Disc::StartOptions{.env = env});
        const std::optional<WindowId> menu = waitForViewable(menuTitle, 15s);
        ASSERT_TRUE(menu) << "no menu: " << describeStatus(program->waitExit(0ms)) << "\n" << disc.programOutput();
        ASSERT_TRUE(maps.sawTitled(*display, menuTitle)) << "the watch heard no window mapped";
        EXPECT_EQ(maps.sawTitled(*display, introTitle), introPlays)
            << (introPlays ? "the intro never showed" : "the intro's window was shown before the menu");
        ASSERT_TRUE(clickButton(*menu, 4));
        const std::optional<int> status = program->waitExit(10s);
        EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(status);
    }
};

// Windows N and KN come without Media Foundation: the intro cannot play there, and the menu comes.
TEST_F(SystemLibrariesTest, WithoutMediaFoundationTheMenuComesAndWorks) {
    expectWorkingMenu({{"WINEDLLOVERRIDES", dllOverrides("mfplat,mfreadwrite=")}}, false);
}

// Told to prefer a DLL found on disk to its own, Wine looks beside the program first for a DLL asked
// for by name, as Windows does for every DLL that is not a KnownDLL.
TEST_F(SystemLibrariesTest, ADllPlantedBesideTheProgramIsNeverLoaded) {
    for (const char* name : {"WINMM.dll", "MFPlat.DLL", "MFReadWrite.dll"}) {
        std::filesystem::copy_file(E2E_PLANTED_LIBRARY, disc.folder() / name);
    }
    const std::filesystem::path mark = disc.folder().parent_path() / "planted-library-loaded.txt";
    expectWorkingMenu({{"WINEDLLOVERRIDES", dllOverrides("winmm,mfplat,mfreadwrite=n,b")},
                       {"E2E_PLANTED_LIBRARY_MARK", windowsPath(mark)}},
                      true);
    EXPECT_FALSE(std::filesystem::exists(mark)) << "a planted DLL ran its code in the program";
}

}  // namespace
}  // namespace e2e

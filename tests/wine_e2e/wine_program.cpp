// The program these tests drive: the Windows build's, started under Wine in the prefix made for
// this run, from a disc whose folder name holds blanks and Chinese characters. E2E_WINDOWS_PROGRAM,
// when set, names another build of it, such as the 32-bit one, which E2E_WINE_BITS=32 starts with
// Wine's 32-bit loader.
#include "wine_program.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "disc.h"

namespace e2e {

bool runs32BitProgram() {
    const char* bits = std::getenv("E2E_WINE_BITS");
    return bits && std::string_view(bits) == "32";
}

WineLoaders wineLoaders() {
    // tools/wine.sh writes them into the prefix: the 64-bit one, then the 32-bit one.
    std::ifstream file(E2E_WINE_PREFIX "/.discmenu-loaders");
    WineLoaders loaders;
    if (!std::getline(file, loaders.bits64) || loaders.bits64.empty()) {
        throw std::runtime_error("the Wine prefix " E2E_WINE_PREFIX
                                 " names no loader: make it with tests/wine_e2e/make_prefix.sh");
    }
    std::getline(file, loaders.bits32);
    return loaders;
}

ProgramUnderTest programUnderTest() {
    const char* other = std::getenv("E2E_WINDOWS_PROGRAM");
    const WineLoaders loaders = wineLoaders();
    const std::string& loader = runs32BitProgram() ? loaders.bits32 : loaders.bits64;
    if (loader.empty()) throw std::runtime_error("Wine's 32-bit loader is not installed (wine32)");
    return {.binary = other && *other ? other : E2E_WINDOWS_PROGRAM,
            .fileName = "discmenu.exe",
            // The loader of the program's own kind, by its path: the `wine` script may pick the other
            // one, which hands the program to a new process.
            .runner = {loader},
            .folderName = "Book Disc 光盘",
            // As tools/wine.sh sets them: no debug output, no Mono, Gecko or menu entries, and the
            // 64-bit loader for the children the program starts (Wine takes its 32-bit sibling for a
            // 32-bit child).
            .env = {{"WINEPREFIX", E2E_WINE_PREFIX},
                    {"WINEARCH", "win64"},
                    {"WINEDEBUG", "-all"},
                    {"WINEDLLOVERRIDES", "mscoree,mshtml,winemenubuilder.exe="},
                    {"WINELOADER", loaders.bits64}},
            .seesEachServersScreen = false,
            .windowsRecorder = E2E_WINDOWS_RECORDER};
}

}  // namespace e2e

// The program these tests drive: the Windows build's, started under Wine in the prefix made for
// this run, from a disc whose folder name holds blanks and Chinese characters.
#include "disc.h"

namespace e2e {

ProgramUnderTest programUnderTest() {
    return {.binary = E2E_WINDOWS_PROGRAM,
            .fileName = "discmenu.exe",
            .runner = {E2E_WINE},
            .folderName = "Book Disc 光盘",
            // As tools/wine.sh sets them: no debug output, and no Mono, Gecko or menu entries.
            .env = {{"WINEPREFIX", E2E_WINE_PREFIX},
                    {"WINEARCH", "win64"},
                    {"WINEDEBUG", "-all"},
                    {"WINEDLLOVERRIDES", "mscoree,mshtml,winemenubuilder.exe="}},
            .seesEachServersScreen = false,
            .windowsRecorder = E2E_WINDOWS_RECORDER};
}

}  // namespace e2e

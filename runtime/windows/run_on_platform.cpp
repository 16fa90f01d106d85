#include <windows.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "runtime/mediafoundation/media_foundation.h"
#include "runtime/mediafoundation/media_reader.h"
#include "runtime/playback/player.h"
#include "runtime/playback/unplayable_playback.h"
#include "runtime/ports/platform.h"
#include "runtime/win32/single_start.h"
#include "runtime/win32/system_library.h"
#include "runtime/win32/wide_text.h"
#include "runtime/win32/win32_backend.h"
#include "runtime/win32/win32_system.h"

namespace rt {

namespace {
// Only a file the system says is not there: one it cannot look at for another reason is left to the player.
bool fileIsThere(const std::string& path) {
    if (GetFileAttributesW(win32::widen(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    const DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}
}  // namespace

int runOnPlatform(const std::function<int(Application&)>& run) {
    // Before any DLL is loaded on demand (the shell's, COM's, the imaging component's, Media
    // Foundation's): none is ever looked for beside the program or in the working folder.
    win32::restrictLibrarySearchToSystem();
    // A missing file or a disc that cannot be read is reported by the program itself, never by
    // a system dialog asking the reader to insert a disc.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // Before any window or the player: a later start for a disc already running shows nothing,
    // plays nothing, and brings the running start's window to the front.
    const win32::SingleStart singleStart(win32::singleStartName(win32::realFolderOfThisProgram()));
    if (singleStart.handedOver()) return 0;
    try {
        // COM for this thread (as the shell and the imaging component need it) and Media
        // Foundation, for as long as the windows live.
        mediafoundation::MediaFoundation mediaFoundation;
        // The two ports the application is given: the window system and the system services.
        win32::Win32System system;
        win32::Win32Backend backend;
        int status = 0;
        {
            Application app(backend, system);
            // The language Windows shows its own menus and dialogs in, as a forms runtime's messages follow it.
            app.setLanguage(languageFromWindowsLanguageId(GetUserDefaultUILanguage()));
            PlaybackFactory player = playback::playerFactory(
                mediafoundation::mediaReaderOpener(),
                [&backend](int rate, int channels) { return backend.openAudio(rate, channels); }, backend.clock());
            // Without Media Foundation, or without the file, the intro is known at once not to play: the menu comes
            // without the intro's window ever showing.
            app.setPlaybackFactory(mediaFoundation.started()
                                       ? playback::playingWhatIsThere(fileIsThere, std::move(player))
                                       : playback::unplayableFactory());
            status = run(app);
        }
        // A player's worker still stuck in a read would use the backend's clock and sound after the
        // backend is gone; the windows are closed, so the process ends here and the system takes
        // back the rest.
        if (playback::Player::workersLeftBehind() > 0) ExitProcess(static_cast<UINT>(status));
        return status;
    } catch (const std::exception& e) {
        // Only reached when no window can be made: the system's message box still can be.
        MessageBoxW(nullptr, win32::widen(e.what()).c_str(), L"discmenu", MB_OK | MB_ICONERROR);
        return 1;
    }
}

}  // namespace rt

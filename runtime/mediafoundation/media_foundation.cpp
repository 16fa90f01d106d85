#include "runtime/mediafoundation/media_foundation.h"

#include <windows.h>

#include "runtime/mediafoundation/media_foundation_library.h"
#include "runtime/playback/player.h"
// The system headers below build on windows.h.
#include <mfapi.h>
#include <objbase.h>

namespace rt::mediafoundation {

// The creating thread is the window system's, whose apartment is single-threaded as the shell expects of it; the
// playbacks decode on threads of their own in the multithreaded one. A thread that already chose its apartment
// keeps it (COM says RPC_E_CHANGED_MODE), and the platform starts all the same.
MediaFoundation::MediaFoundation() {
    comInitialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    // Where Media Foundation is missing the platform does not start, and every intro is one that
    // cannot be played: the menu comes at once.
    const MediaFoundationLibrary* library = mediaFoundationLibrary();
    started_ = library && SUCCEEDED(library->startup(MF_VERSION, MFSTARTUP_LITE));
}

MediaFoundation::~MediaFoundation() {
    // A worker left behind may still be inside the platform, in a read that never returned: it is not shut down
    // beneath it. The process ends without it soon after.
    if (playback::Player::workersLeftBehind() > 0) return;
    if (started_) mediaFoundationLibrary()->shutdown();
    if (comInitialised_) CoUninitialize();
}

ComApartment::ComApartment() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}

ComApartment::~ComApartment() {
    if (initialised_) CoUninitialize();
}

}  // namespace rt::mediafoundation

#include "runtime/mediafoundation/media_foundation.h"

#include <windows.h>

#include "runtime/playback/playback_host.h"
// The system headers below build on windows.h.
#include <mfapi.h>
#include <objbase.h>

namespace rt::mediafoundation {

// The calling thread may already have chosen an apartment (the window system's thread often has): COM then keeps
// it and says so with RPC_E_CHANGED_MODE, and the platform starts all the same.
MediaFoundation::MediaFoundation() {
    comInitialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    started_ = SUCCEEDED(MFStartup(MF_VERSION, MFSTARTUP_LITE));
}

MediaFoundation::~MediaFoundation() {
    // A worker left behind may still be inside the platform, in a read that never returned: it is not shut down
    // beneath it. The process ends without it soon after.
    if (playback::PlaybackHost::workersLeftBehind() > 0) return;
    if (started_) MFShutdown();
    if (comInitialised_) CoUninitialize();
}

ComApartment::ComApartment() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}

ComApartment::~ComApartment() {
    if (initialised_) CoUninitialize();
}

}  // namespace rt::mediafoundation

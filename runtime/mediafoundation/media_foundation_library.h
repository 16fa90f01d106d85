#pragma once

#include <windows.h>
// The system headers below build on windows.h.
#include <mfapi.h>
#include <mfidl.h>
#include <mfreadwrite.h>

namespace rt::mediafoundation {

// Media Foundation's functions, from mfplat.dll and mfreadwrite.dll in the system folder. They are
// loaded at run time and never imported: Windows N and KN come without Media Foundation until the
// reader adds the Media Feature Pack, and an import would keep the program from starting at all
// there; nor are they KnownDLLs, so an import would be looked for beside the program first.
struct MediaFoundationLibrary {
    decltype(&MFStartup) startup = nullptr;
    decltype(&MFShutdown) shutdown = nullptr;
    decltype(&MFCreateAttributes) createAttributes = nullptr;
    decltype(&MFCreateMediaType) createMediaType = nullptr;
    decltype(&MFCreateSourceResolver) createSourceResolver = nullptr;
    decltype(&MFCreateSourceReaderFromMediaSource) createSourceReaderFromMediaSource = nullptr;
};

// The functions, loaded on first use and kept for the life of the process; null when either DLL or
// any of the functions is missing, and the intro then cannot be played.
const MediaFoundationLibrary* mediaFoundationLibrary();

}  // namespace rt::mediafoundation

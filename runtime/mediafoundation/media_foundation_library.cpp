#include "runtime/mediafoundation/media_foundation_library.h"

#include "runtime/win32/system_library.h"

namespace rt::mediafoundation {

namespace {

// Both DLLs stay loaded for the life of the process: a worker left behind in a read may still be
// inside them when the program ends.
struct LoadedLibraries {
    win32::SystemLibrary platform{L"mfplat.dll"};
    win32::SystemLibrary readWrite{L"mfreadwrite.dll"};
    MediaFoundationLibrary functions;
    bool complete = false;

    LoadedLibraries() {
        complete = platform.find(functions.startup, "MFStartup") && platform.find(functions.shutdown, "MFShutdown") &&
                   platform.find(functions.createAttributes, "MFCreateAttributes") &&
                   platform.find(functions.createMediaType, "MFCreateMediaType") &&
                   platform.find(functions.createSourceResolver, "MFCreateSourceResolver") &&
                   readWrite.find(functions.createSourceReaderFromMediaSource, "MFCreateSourceReaderFromMediaSource");
    }
};

}  // namespace

const MediaFoundationLibrary* mediaFoundationLibrary() {
    // Loaded once, by whichever thread asks first; C++ makes the first use safe across threads.
    static const LoadedLibraries libraries;
    return libraries.complete ? &libraries.functions : nullptr;
}

}  // namespace rt::mediafoundation

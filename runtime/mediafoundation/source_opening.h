#pragma once

#include <windows.h>
// The system headers below build on windows.h.
#include <mfidl.h>

#include <string>

#include "runtime/mediafoundation/media_foundation_library.h"
#include "runtime/playback/reader.h"
#include "runtime/win32/com_ptr.h"

namespace rt::mediafoundation {

// The media source of the local file at `path`, made by the source resolver's asynchronous call so that the wait for
// it ends as soon as a stop is asked: a damaged or stalled file may keep the resolver parsing for a long time, or
// (Wine's, with an AVI cut off in the middle) for ever. The call is then cancelled, and a source it makes all the
// same is shut down. Null when the file has no source, or a stop was asked first.
win32::ComPtr<IMFMediaSource> openMediaSource(const MediaFoundationLibrary& library, const std::wstring& path,
                                              const playback::StopQuery& stopAsked);

// Shuts down a source nothing will read from, as Media Foundation asks of whoever made one.
void shutDownSource(IUnknown& object);

}  // namespace rt::mediafoundation

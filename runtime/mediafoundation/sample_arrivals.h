#pragma once

#include <windows.h>
// The system headers below build on windows.h; mfreadwrite.h on mfidl.h.
#include <mfidl.h>
#include <mfreadwrite.h>

#include "runtime/mediafoundation/com_object.h"
#include "runtime/mediafoundation/pending_call.h"
#include "runtime/win32/com_ptr.h"

namespace rt::mediafoundation {

// What one ReadSample request of the source reader gave.
struct SampleArrival {
    HRESULT result = E_FAIL;
    DWORD flags = 0;
    LONGLONG stamp = 0;
    win32::ComPtr<IMFSample> sample;
};

// The source reader's callback in its asynchronous mode: ReadSample returns at once, and the sample comes here on one
// of Media Foundation's threads, for the worker that waits for it, or gives up waiting when a stop is asked. The
// reader asks for one sample at a time, so one pending call holds them all.
class SampleArrivals final : public ComObject<IMFSourceReaderCallback> {
public:
    HRESULT STDMETHODCALLTYPE OnReadSample(HRESULT result, DWORD, DWORD flags, LONGLONG stamp,
                                           IMFSample* sample) override;
    HRESULT STDMETHODCALLTYPE OnFlush(DWORD) override {
        flushed.complete(true);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnEvent(DWORD, IMFMediaEvent*) override { return S_OK; }

    PendingCall<SampleArrival> next;
    PendingCall<bool> flushed;
};

}  // namespace rt::mediafoundation

#include "runtime/mediafoundation/source_opening.h"

#include <windows.h>
// The system headers below build on windows.h.
#include <mfapi.h>
#include <mfidl.h>

#include <optional>
#include <utility>

#include "runtime/mediafoundation/com_object.h"
#include "runtime/mediafoundation/pending_call.h"

namespace rt::mediafoundation {
namespace {

using win32::ComPtr;

struct Resolved {
    HRESULT result = E_FAIL;
    ComPtr<IUnknown> object;
};

// Receives the resolver's answer on one of Media Foundation's threads. It holds the resolver, whose End call gives
// the answer, until then; the resolver holds it for as long as the call is under way.
class SourceCreation final : public ComObject<IMFAsyncCallback> {
public:
    explicit SourceCreation(ComPtr<IMFSourceResolver> resolver) : resolver_(std::move(resolver)) {}

    HRESULT STDMETHODCALLTYPE GetParameters(DWORD*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(IMFAsyncResult* result) override {
        Resolved resolved;
        MF_OBJECT_TYPE type = MF_OBJECT_INVALID;
        resolved.result = resolver_->EndCreateObjectFromURL(result, &type, resolved.object.put());
        resolver_.reset();
        // The worker gave up waiting: a source made after all would otherwise hold the file open.
        ComPtr<IUnknown> made = resolved.object;
        if (!answer.complete(std::move(resolved)) && made) shutDownSource(*made.get());
        return S_OK;
    }

    PendingCall<Resolved> answer;

private:
    ComPtr<IMFSourceResolver> resolver_;
};

}  // namespace

void shutDownSource(IUnknown& object) {
    ComPtr<IMFMediaSource> source;
    if (SUCCEEDED(object.QueryInterface(__uuidof(IMFMediaSource), reinterpret_cast<void**>(source.put()))))
        source->Shutdown();
}

ComPtr<IMFMediaSource> openMediaSource(const MediaFoundationLibrary& library, const std::wstring& path,
                                       const playback::StopQuery& stopAsked) {
    ComPtr<IMFSourceResolver> resolver;
    if (FAILED(library.createSourceResolver(resolver.put()))) return {};
    ComPtr<SourceCreation> creation;
    *creation.put() = new SourceCreation(resolver);
    ComPtr<IUnknown> cancel;
    if (FAILED(resolver->BeginCreateObjectFromURL(path.c_str(), MF_RESOLUTION_MEDIASOURCE, nullptr, cancel.put(),
                                                  creation.get(), nullptr)))
        return {};
    std::optional<Resolved> resolved = creation->answer.wait(stopAsked);
    if (!resolved) {
        // The answer may come regardless (Media Foundation says so of a cancelled call): SourceCreation disposes of
        // it then, and of one that came just now here.
        if (cancel) resolver->CancelObjectCreation(cancel.get());
        resolved = creation->answer.abandon();
        if (resolved && resolved->object) shutDownSource(*resolved->object.get());
        return {};
    }
    if (FAILED(resolved->result) || !resolved->object) return {};
    return resolved->object.as<IMFMediaSource>();
}

}  // namespace rt::mediafoundation

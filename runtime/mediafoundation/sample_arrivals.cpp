#include "runtime/mediafoundation/sample_arrivals.h"

#include <utility>

namespace rt::mediafoundation {

HRESULT STDMETHODCALLTYPE SampleArrivals::OnReadSample(HRESULT result, DWORD, DWORD flags, LONGLONG stamp,
                                                       IMFSample* sample) {
    SampleArrival arrival;
    arrival.result = result;
    arrival.flags = flags;
    arrival.stamp = stamp;
    // The sample is the callee's to keep beyond the call only with a reference of its own.
    if (sample) {
        sample->AddRef();
        *arrival.sample.put() = sample;
    }
    next.complete(std::move(arrival));
    return S_OK;
}

}  // namespace rt::mediafoundation

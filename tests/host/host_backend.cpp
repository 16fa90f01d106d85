#include "tests/host/host_backend.h"

#include "runtime/sdl/picture_decoder.h"

namespace test {

HostBackend::HostBackend() {
    onDecodePicture = [](std::span<const std::uint8_t> bytes) { return rt::sdl::decodePicture(bytes); };
}

}  // namespace test

#pragma once

#include "runtime/headless/headless_backend.h"

namespace test {

// The headless window system with this host's picture decoder, SDL_image, so that the forms draw
// the pixels the real program shows.
class HostBackend : public rt::headless::HeadlessBackend {
public:
    HostBackend();
};

}  // namespace test

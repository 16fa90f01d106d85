#include <cstdio>
#include <exception>
#include <memory>

#include "runtime/application.h"
#include "runtime/freetype/font_text_renderer.h"
#include "runtime/media/playback.h"
#include "runtime/posix/standard_streams.h"
#include "runtime/sdl/sdl_backend.h"
#include "startup/form2.h"

int main() {
    rt::posix::reopenClosedStandardStreams();
    rt::media::silenceDecoderMessages();
    try {
        rt::sdl::SdlBackend backend;
        rt::Application app(backend);
        app.setTextRenderer(std::make_unique<rt::freetype::FontTextRenderer>());
        return app.run<Form2>();
    } catch (const std::exception& e) {
        // Only reached when the display itself cannot be had: there is no window to show an error in.
        std::fprintf(stderr, "discmenu: %s\n", e.what());
        return 1;
    }
}

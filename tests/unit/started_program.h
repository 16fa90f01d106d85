#pragma once

#include <initializer_list>

#include "menu/form1.h"
#include "startup/form2.h"
#include "test_support.h"
#include "tests/host/host_backend.h"
#include "tests/host/host_system.h"

namespace test {

// The program just started on the headless backend: the intro shown, playing a scripted playback
// whose play states the test reports, and the menu made and hidden.
struct StartedProgram {
    test::HostBackend backend;
    test::HostSystem system;
    rt::Application app{backend, system};
    ScriptedPlayback::Record playback;

    explicit StartedProgram(rt::PixelSize screen = {1024, 768}) {
        backend.screen = screen;
        app.setPlaybackFactory(ScriptedPlayback::factory(playback));
        app.start<Form2>();
    }
    Form1& menu() { return app.form<Form1>(); }
    Form2& intro() { return app.form<Form2>(); }
    void report(std::initializer_list<rt::PlayState> states) {
        for (rt::PlayState state : states) playback.listener->stateChanged(state);
        pump(app, backend);
    }
};

}  // namespace test

// The cost of one pointer movement over the menu, on the headless backend: the runtime's own work
// (hit-testing, highlight, composing, presenting) without any window system.

#include <benchmark/benchmark.h>

#include "menu/form1.h"
#include "runtime/application.h"
#include "tests/host/host_backend.h"
#include "tests/host/host_system.h"

namespace {

using Kind = rt::WindowEvent::Kind;

// Inside the first and second buttons, and a spot on the background between the buttons and the
// close button.
constexpr rt::PixelPoint onButton1{300, 350};
constexpr rt::PixelPoint onButton1Too{301, 351};
constexpr rt::PixelPoint onButton2{300, 390};
constexpr rt::PixelPoint onBackground{150, 250};
constexpr rt::PixelPoint onBackgroundToo{151, 251};

struct Menu {
    test::HostBackend backend;
    test::HostSystem system;
    rt::Application app{backend, system};
    Form1& menu = app.form<Form1>();

    Menu() {
        menu.setVisible(true);
        // The first dispatch draws the newly shown window; measured movements start after it.
        app.dispatch({.kind = Kind::wake});
    }
    void move(rt::PixelPoint at) { app.dispatch({.kind = Kind::mouseMove, .window = menu.hWnd(), .position = at}); }
    int presents() const { return backend.window(menu.hWnd()).presents; }
};

// Two points, alternately, after a first move onto the first one.
void alternate(benchmark::State& state, rt::PixelPoint a, rt::PixelPoint b) {
    Menu m;
    m.move(a);
    const int presentsBefore = m.presents();
    bool toB = true;
    for (auto _ : state) {
        m.move(toB ? b : a);
        toB = !toB;
    }
    state.counters["presents_per_move"] =
        benchmark::Counter(m.presents() - presentsBefore, benchmark::Counter::kAvgIterations);
}

// (a) The pointer moves within a button that is already lit: nothing on the screen changes.
void BM_MoveWithinLitButton(benchmark::State& state) { alternate(state, onButton1, onButton1Too); }
BENCHMARK(BM_MoveWithinLitButton);

// (b) Every movement takes the highlight from one button to the other.
void BM_MoveBetweenButtons(benchmark::State& state) { alternate(state, onButton1, onButton2); }
BENCHMARK(BM_MoveBetweenButtons);

// For comparison: the pointer moves over the background with no button lit.
void BM_MoveOverBackground(benchmark::State& state) { alternate(state, onBackground, onBackgroundToo); }
BENCHMARK(BM_MoveOverBackground);

}  // namespace

BENCHMARK_MAIN();

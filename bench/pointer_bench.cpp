// Pointer benchmark: how much processor time discmenu spends on pointer movement over its menu.
//
// discmenu is started from a scratch disc folder without an intro clip, so the menu comes at once.
// The pointer is then moved through the X server (XTest) in a zig-zag over the buttons, the gaps
// between them and the close button, and discmenu's CPU clock is read before and after.
//
//   pointer_bench --program PATH --config command.ini [--moves N] [--rate PER_SECOND] [--log FILE]

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/process_probe.h"
#include "bench/screen_probe.h"

using namespace bench;
namespace fs = std::filesystem;

namespace {

struct Options {
    std::string program;
    std::string config;
    std::string log;  // empty: one of logFileOr's
    int moves = 10000;
    double rate = 4000;  // movements per second sent to the server
};

struct Point {
    int x, y;
};

// The menu's hot areas, in window pixels: four buttons and the close button.
const Rect buttons[] = {{293, 346, 212, 33}, {293, 384, 212, 33}, {293, 424, 212, 33}, {293, 463, 212, 33}};
const Rect closeButton{704, 5, 90, 22};

// A path that keeps crossing the buttons and the gaps between them: left-right sweeps stepping
// down over the button column and back up, then a trip to the close button and a sweep over it.
std::vector<Point> zigZag(int moves) {
    std::vector<Point> cycle;
    auto line = [&](Point a, Point b, int steps) {
        for (int i = 1; i <= steps; ++i)
            cycle.push_back({a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps});
    };
    const int left = 270, right = 530, top = 336, bottom = 506, rowStep = 7, sweepSteps = 40;
    Point at{left, top};
    cycle.push_back(at);
    bool rightwards = true;
    for (int y = top; y <= bottom; y += rowStep, rightwards = !rightwards) {
        const Point end{rightwards ? right : left, y};
        line(at, end, sweepSteps);
        at = end;
    }
    for (int y = bottom; y >= top; y -= rowStep, rightwards = !rightwards) {
        const Point end{rightwards ? right : left, y};
        line(at, end, sweepSteps);
        at = end;
    }
    const Point closeLeft{closeButton.x - 10, closeButton.y + 11},
        closeRight{closeButton.x + closeButton.width + 1, closeButton.y + 11};
    line(at, closeLeft, 60);
    line(closeLeft, closeRight, 30);
    line(closeRight, {left, top}, 80);

    std::vector<Point> path;
    path.reserve(static_cast<std::size_t>(moves));
    while (static_cast<int>(path.size()) < moves) path.push_back(cycle[path.size() % cycle.size()]);
    return path;
}

// Waits until the process stops using the processor: two readings `quiet` apart that agree to
// within a tenth of a millisecond.
std::optional<double> settledCpu(pid_t pid, double quiet, double timeout) {
    auto last = cpuSeconds(pid);
    for (const double deadline = now() + timeout; last && now() < deadline;) {
        sleepFor(quiet);
        auto current = cpuSeconds(pid);
        if (!current) return std::nullopt;
        if (*current - *last < 1e-4) return current;
        last = current;
    }
    return last;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--program")
            o.program = value();
        else if (arg == "--config")
            o.config = value();
        else if (arg == "--log")
            o.log = value();
        else if (arg == "--moves")
            o.moves = std::max(1, std::atoi(value().c_str()));
        else if (arg == "--rate")
            o.rate = std::max(1.0, std::atof(value().c_str()));
        else
            return false;
    }
    return !o.program.empty() && !o.config.empty();
}

struct ScratchDisc {
    fs::path folder;
    ~ScratchDisc() {
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: %s --program PATH --config command.ini [--moves N] [--rate PER_SECOND] [--log FILE]\n",
                     argv[0]);
        return 2;
    }

    // A disc with the program and its launch configuration but no intro clip.
    ScratchDisc disc;
    char templ[] = "/tmp/discmenu-pointer-XXXXXX";
    if (!mkdtemp(templ)) {
        std::perror("pointer_bench: mkdtemp");
        return 1;
    }
    disc.folder = templ;
    std::error_code error;
    fs::copy_file(o.program, disc.folder / "discmenu", error);
    if (!error) fs::copy_file(o.config, disc.folder / "command.ini", error);
    if (error) {
        std::fprintf(stderr, "pointer_bench: cannot make the scratch disc: %s\n", error.message().c_str());
        return 1;
    }
    fs::permissions(disc.folder / "discmenu", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                  fs::perms::others_read | fs::perms::others_exec);

    o.log = logFileOr(o.log, "pointer_bench");
    if (o.log.empty()) return 1;
    VirtualScreen screen;
    if (!screen.ok()) {
        std::fprintf(stderr, "pointer_bench: no X display to run on\n");
        return 1;
    }
    ScreenProbe probe(screen.name());
    if (!probe.ok()) {
        std::fprintf(stderr, "pointer_bench: cannot open display %s\n", screen.name().c_str());
        return 1;
    }
    int event, xtestError, major, minor;
    if (!XTestQueryExtension(probe.display(), &event, &xtestError, &major, &minor)) {
        std::fprintf(stderr, "pointer_bench: the display has no XTEST extension\n");
        return 1;
    }
    Display* display = probe.display();
    std::remove(o.log.c_str());

    // The pointer starts away from the menu, so that it enters it only with the measured movements.
    XTestFakeMotionEvent(display, -1, 0, probe.screenHeight() - 1, CurrentTime);
    XSync(display, False);

    const double t0 = now();
    const pid_t pid = spawn({(disc.folder / "discmenu").string()}, o.log);
    if (pid < 0) {
        std::fprintf(stderr, "pointer_bench: cannot start discmenu: %s\n", std::strerror(errno));
        return 1;
    }
    std::optional<WindowInfo> menu;
    ScreenProbe::Pixels pixels;
    double mapped = -1, shown = -1;
    for (const double deadline = now() + 20; now() < deadline && shown < 0;) {
        if (reap(pid)) break;
        if (!menu && (menu = probe.findWindow(pid, "Form1"))) mapped = now() - t0;
        if (menu && probe.grab(menu->bounds, pixels) && notBlackFraction(pixels, {}) >= 0.99) shown = now() - t0;
        // A menu that is mapped but never drawn still takes pointer events; measure it anyway.
        if (menu && shown < 0 && now() - t0 - mapped > 3) break;
        sleepFor(0.002);
    }
    if (!menu) {
        std::fprintf(stderr, "pointer_bench: no menu window appeared; see %s\n", o.log.c_str());
        if (!reap(pid)) killAndReap(pid);
        return 1;
    }
    const Rect& w = menu->bounds;

    // Whether the movements reach the program at all: a button's pixels under the pointer should
    // differ from the same button with the pointer in a gap.
    auto buttonHash = [&](const Rect& b) {
        return probe.grab({w.x + b.x, w.y + b.y, b.width, b.height}, pixels) ? contentHash(pixels) : 0;
    };
    auto moveTo = [&](int x, int y) { XTestFakeMotionEvent(display, -1, w.x + x, w.y + y, CurrentTime); };
    moveTo(250, 300);
    XSync(display, False);
    sleepFor(0.2);
    const std::uint64_t unlit = buttonHash(buttons[0]);
    moveTo(buttons[0].x + 20, buttons[0].y + 10);
    XSync(display, False);
    sleepFor(0.2);
    const std::uint64_t lit = buttonHash(buttons[0]);
    moveTo(250, 300);
    XSync(display, False);

    const std::vector<Point> path = zigZag(o.moves);
    // What the program uses on its own over half a second, once the highlight has settled.
    const auto cpuBefore = settledCpu(pid, 0.2, 5);
    const double idleStart = now();
    sleepFor(0.5);
    const auto idleEnd = cpuSeconds(pid);
    const double idleSpan = now() - idleStart;

    const double period = 1.0 / o.rate;
    const double start = now();
    double next = start;
    const auto cpuStart = cpuSeconds(pid);
    for (int i = 0; i < o.moves; ++i) {
        moveTo(path[static_cast<std::size_t>(i)].x, path[static_cast<std::size_t>(i)].y);
        XFlush(display);
        // An occasional round trip keeps the server's queue of our requests short.
        if (i % 64 == 63) XSync(display, False);
        next += period;
        const double wait = next - now();
        if (wait > 0) sleepFor(wait);
    }
    XSync(display, False);
    const double sent = now() - start;
    const auto cpuAfter = settledCpu(pid, 0.2, 10);
    const double elapsed = now() - start;
    const bool alive = !reap(pid);
    const auto hwm = statusKiB(pid, "VmHWM");
    if (alive) killAndReap(pid);

    if (!cpuBefore || !cpuStart || !cpuAfter || !alive) {
        std::fprintf(stderr, "pointer_bench: could not read discmenu's processor time%s\n", alive ? "" : " (it ended)");
        return 1;
    }
    const double used = *cpuAfter - *cpuStart;
    const double idleUsed = idleEnd ? *idleEnd - *cpuBefore : std::nan("");
    std::printf("== Pointer movement over the menu (discmenu under X, XTest) ==\n");
    std::printf("program's output in %s\n", o.log.c_str());
    if (shown >= 0) {
        std::printf("display %s; menu shown %.1f ms after start (no intro clip)\n", screen.name().c_str(),
                    shown * 1000);
    } else {
        std::printf(
            "display %s; menu window mapped %.1f ms after start, but its pixels NEVER appeared on the screen:\n"
            "  the figures below are for a menu that does not draw\n",
            screen.name().c_str(), mapped * 1000);
    }
    std::printf("highlight follows the pointer: %s\n",
                lit != unlit ? "yes (button 1 changes when the pointer is on it)"
                             : "NO (button 1 looks the same with and without the pointer)");
    std::printf("movements: %d in a zig-zag over buttons, gaps and the close button, sent at up to %.0f/s in %.2f s\n",
                o.moves, o.rate, sent);
    std::printf("discmenu CPU (user+sys) for all movements: %.1f ms (until it went quiet, %.2f s after the first)\n",
                used * 1000, elapsed);
    std::printf("discmenu CPU per movement:                 %.2f us\n", used * 1e6 / o.moves);
    std::printf("discmenu CPU while left alone for %.2f s:  %.2f ms\n", idleSpan, idleUsed * 1000);
    if (hwm) std::printf("discmenu VmHWM at the end:                 %.1f MiB\n", static_cast<double>(*hwm) / 1024);
    return 0;
}

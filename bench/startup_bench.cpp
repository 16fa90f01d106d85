// Start-up benchmark: plays the disc's intro with discmenu and the same clip with ffplay on one X
// display, several times each, and reports the medians side by side.
//
// Everything is watched from outside: window maps from the X server, pixels from the root window
// (what is really on the screen), processor time, memory and context switches from the kernel.
// It measures and prints; it fails only when something could not be measured at all.
//
//   startup_bench --disc DIR [--runs N] [--idle SECONDS] [--clip WxH] [--fps F] [--duration S] [--scale S]
//                 [--ffplay PROGRAM] [--log FILE] [--program NAME] [--runner PROGRAM]
// --program names the program file on the disc (default discmenu); --runner starts it, e.g. wine
// for discmenu.exe, whose windows Wine marks with the runner's own process.

#include <SDL.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/process_probe.h"
#include "bench/screen_probe.h"

using namespace bench;

namespace {

struct Options {
    std::string disc;
    std::string program = "discmenu";
    std::string runner;
    std::string ffplay = "ffplay";
    std::string log;  // empty: one of logFileOr's
    int runs = 5;
    double idleSeconds = 10;
    double settleSeconds = 0.5;  // after the menu shows, before idle counting starts
    double menuDrawSeconds = 3;  // how long a mapped menu may stay undrawn before we give up on it
    int clipWidth = 640, clipHeight = 360;
    double scale = 1;  // the desktop's, which discmenu shows its windows and the clip at
    double fps = 25;
    double duration = 4.04;
    double pollSeconds = 0.002;
    double timeoutSeconds = 30;
};

const char* const introTitle = "Quorin光盘";
const char* const menuTitle = "Form1";

// Where the intro shows its video, in window pixels: the clip at its own size times the desktop's scale, centred in
// the area x 0..793, y 16..598 of the window at that scale.
Rect videoRectInWindow(const Options& o) {
    const auto scaled = [&o](int pixels) { return static_cast<int>(std::lround(pixels * o.scale)); };
    const Rect area{0, scaled(16), scaled(793), scaled(582)};
    const int width = scaled(o.clipWidth), height = scaled(o.clipHeight);
    return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height};
}

Rect offset(const Rect& r, int dx, int dy) { return {r.x + dx, r.y + dy, r.width, r.height}; }

const double nan_ = std::nan("");

struct DiscmenuRun {
    std::string failure;        // nothing of this run counts
    std::string problem;        // the run counts, but some figures are missing
    double introMapped = nan_;  // seconds from start
    double firstPixel = nan_;   // seconds from start
    double cpuAtFirst = nan_;   // process CPU time when the first pixel was seen
    double lastChange = nan_;   // seconds from start: the last time the video rectangle changed
    double menuMapped = nan_;   // seconds from start
    double menuShown = nan_;    // seconds from start: the menu's own pixels on the screen
    int framesSeen = 0;         // distinct pictures seen in the video rectangle
    double clipCpu = nan_;      // seconds of user + system up to the menu (shown, else mapped)
    double peakKiB = nan_;      // VmHWM just before the kill
    double maxRssKiB = nan_;    // ru_maxrss after the kill, as a cross-check
    double idleCpu = nan_;      // seconds of user + system while idle
    double idleWakeups = nan_;  // voluntary context switches while idle, all threads
    double idleInvoluntary = nan_;
    int idleThreads = 0, idleThreadsEnded = 0;
    std::string idleSwitchers;  // which threads woke while idle
};

struct FfplayRun {
    std::string failure;
    double windowMapped = nan_;
    double firstPixel = nan_;
    double cpuAtFirst = nan_;
    double lastChange = nan_;
    double exited = nan_;
    int framesSeen = 0;
    double cpu = nan_;
    double maxRssKiB = nan_;
};

// Notes what one poll saw in the watched rectangle: the first picture that is not black marks the
// first pixel, and every change after it one more picture. A rectangle gone black again is the
// window going away, not a picture.
template <class Run>
void notePictures(Run& run, const ScreenProbe::Pixels& pixels, double t, pid_t pid, std::uint64_t& lastHash) {
    if (std::isnan(run.firstPixel)) {
        if (!anyNotBlack(pixels)) return;
        run.firstPixel = t;
        run.cpuAtFirst = cpuSeconds(pid).value_or(nan_);
    }
    const std::uint64_t hash = contentHash(pixels);
    if ((run.framesSeen == 0 || hash != lastHash) && anyNotBlack(pixels)) {
        lastHash = hash;
        run.lastChange = t;
        ++run.framesSeen;
    }
}

// What watching costs: the time spent in the probe's own work between sleeps.
double probeBusy = 0;
long probePolls = 0;

// Polls at a fixed period until `step` returns false or the time runs out.
bool pollEvery(double period, double timeout, const std::function<bool()>& step) {
    const double start = now();
    double next = start;
    for (;;) {
        const double before = now();
        const bool more = step();
        probeBusy += now() - before;
        ++probePolls;
        if (!more) break;
        if (now() - start > timeout) return false;
        next += period;
        const double wait = next - now();
        if (wait > 0)
            sleepFor(wait);
        else
            next = now();
    }
    return true;
}

void drain(ScreenProbe& probe) {
    while (probe.nextEvent()) {
    }
}

DiscmenuRun runDiscmenu(const Options& o, ScreenProbe& probe) {
    DiscmenuRun run;
    drain(probe);
    const Rect video = videoRectInWindow(o);
    const double t0 = now();
    std::vector<std::string> argv{o.disc + "/" + o.program};
    if (!o.runner.empty()) argv.insert(argv.begin(), o.runner);
    const pid_t pid = spawn(argv, o.log);
    if (pid < 0) {
        run.failure = std::string("cannot start discmenu: ") + std::strerror(errno);
        return run;
    }
    std::optional<WindowInfo> intro, menu;
    double cpuAtMap = nan_;
    long polls = 0;
    std::uint64_t lastHash = 0;
    ScreenProbe::Pixels pixels;

    const bool inTime = pollEvery(o.pollSeconds, o.timeoutSeconds, [&] {
        if (auto exit = reap(pid)) {
            run.failure =
                "discmenu ended by itself (status " + std::to_string(exit->status) + ") before the menu showed";
            return false;
        }
        while (auto event = probe.nextEvent()) {
            if (event->type == MapNotify || event->type == ConfigureNotify) {
                const Window w = event->type == MapNotify ? event->xmap.window : event->xconfigure.window;
                auto info = probe.describe(w);
                if (!info || (info->pid != pid && info->pid != 0) || !info->viewable) continue;
                if (info->title == introTitle) {
                    if (!intro) run.introMapped = now() - t0;
                    intro = info;
                } else if (info->title == menuTitle) {
                    if (!menu) {
                        run.menuMapped = now() - t0;
                        cpuAtMap = cpuSeconds(pid).value_or(nan_);
                    }
                    menu = info;
                }
            } else if (event->type == UnmapNotify && intro && event->xunmap.window == intro->id) {
                intro->viewable = false;
            }
        }
        // Under a window manager the maps we hear of are of its frames; look the windows up now and then.
        if (++polls % 25 == 0) {
            if (!intro && (intro = probe.findWindow(pid, introTitle))) run.introMapped = now() - t0;
            if (!menu && (menu = probe.findWindow(pid, menuTitle))) {
                run.menuMapped = now() - t0;
                cpuAtMap = cpuSeconds(pid).value_or(nan_);
            }
        }
        const double t = now() - t0;
        if (menu) {
            // The intro around the video is black; the menu's background is not. The menu counts as
            // shown once nearly all of its window outside the old video rectangle is lit.
            const Rect videoOnScreen = offset(video, menu->bounds.x, menu->bounds.y);
            if (probe.grab(menu->bounds, pixels) && notBlackFraction(pixels, videoOnScreen) >= 0.99) {
                run.menuShown = t;
                run.clipCpu = cpuSeconds(pid).value_or(nan_);
                return false;
            }
            if (t - run.menuMapped > o.menuDrawSeconds) {
                // Mapped but never drawn: what was behind it stays on the screen. The hand-over
                // cannot be timed; the rest still can.
                run.problem = "the menu window was mapped but its pixels did not appear within " +
                              std::to_string(static_cast<int>(o.menuDrawSeconds)) + " s";
                run.clipCpu = cpuAtMap;
                return false;
            }
            return true;
        }
        if (intro && intro->viewable && probe.grab(offset(video, intro->bounds.x, intro->bounds.y), pixels)) {
            notePictures(run, pixels, t, pid, lastHash);
        }
        return true;
    });
    if (!inTime && run.failure.empty()) {
        run.failure = !intro                       ? "no intro window appeared"
                      : std::isnan(run.firstPixel) ? "no video pixel appeared"
                                                   : "no menu window appeared";
    }
    if (!run.failure.empty()) {
        if (!reap(pid)) killAndReap(pid);
        return run;
    }

    sleepFor(o.settleSeconds);
    const Switches before = readSwitches(pid);
    const auto cpuBefore = cpuSeconds(pid);
    sleepFor(o.idleSeconds);
    const Switches after = readSwitches(pid);
    const auto cpuAfter = cpuSeconds(pid);
    if (cpuBefore && cpuAfter) run.idleCpu = *cpuAfter - *cpuBefore;
    const SwitchDelta delta = switchesBetween(before, after);
    if (!after.perThread.empty()) {
        run.idleWakeups = static_cast<double>(delta.voluntary);
        run.idleInvoluntary = static_cast<double>(delta.involuntary);
    }
    run.idleThreads = delta.threads;
    run.idleThreadsEnded = delta.threadsEnded;
    run.idleSwitchers = delta.busiest;
    if (auto hwm = statusKiB(pid, "VmHWM")) run.peakKiB = static_cast<double>(*hwm);
    if (auto early = reap(pid)) {
        run.failure = "discmenu ended by itself while idle";
        return run;
    }
    const Exit exit = killAndReap(pid);
    run.maxRssKiB = static_cast<double>(exit.maxRssKiB());
    return run;
}

FfplayRun runFfplay(const Options& o, ScreenProbe& probe, const std::string& clip) {
    FfplayRun run;
    drain(probe);
    const double t0 = now();
    const pid_t pid = spawn({o.ffplay, "-autoexit", "-noborder", "-loglevel", "quiet", clip}, o.log);
    if (pid < 0) {
        run.failure = std::string("cannot start ffplay: ") + std::strerror(errno);
        return run;
    }
    std::optional<WindowInfo> window;
    long polls = 0;
    std::uint64_t lastHash = 0;
    ScreenProbe::Pixels pixels;
    std::optional<Exit> exit;

    const bool inTime = pollEvery(o.pollSeconds, o.timeoutSeconds, [&] {
        if ((exit = reap(pid))) {
            run.exited = now() - t0;
            return false;
        }
        while (auto event = probe.nextEvent()) {
            if (event->type == MapNotify || event->type == ConfigureNotify) {
                const Window w = event->type == MapNotify ? event->xmap.window : event->xconfigure.window;
                auto info = probe.describe(w);
                if (!info || info->pid != pid || !info->viewable) continue;
                if (!window) run.windowMapped = now() - t0;
                window = info;
            } else if (event->type == UnmapNotify && window && event->xunmap.window == window->id) {
                window->viewable = false;
            }
        }
        if (!window && ++polls % 25 == 0 && (window = probe.findWindow(pid, ""))) run.windowMapped = now() - t0;
        if (!window || !window->viewable || !probe.grab(window->bounds, pixels)) return true;
        const double t = now() - t0;
        notePictures(run, pixels, t, pid, lastHash);
        return true;
    });
    if (!exit) {
        run.failure = "ffplay did not end within " + std::to_string(static_cast<int>(o.timeoutSeconds)) + " s";
        exit = killAndReap(pid);
    } else if (!inTime) {
        run.failure = "timed out";
    }
    if (std::isnan(run.firstPixel) && run.failure.empty()) {
        run.failure = window ? "no video pixel appeared" : "no ffplay window appeared";
    }
    if (exit && exit->status != 0 && run.failure.empty() && WIFSIGNALED(exit->status)) {
        run.failure = "ffplay was killed by signal " + std::to_string(WTERMSIG(exit->status));
    }
    run.cpu = exit->cpuSeconds();
    run.maxRssKiB = static_cast<double>(exit->maxRssKiB());
    return run;
}

// Whether SDL can open a sound device here, asked in a child so that this process keeps no audio
// state. Both programs use SDL for their sound, so the answer holds for both.
std::string audioSituation() {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "unknown";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDERR_FILENO);
        dup2(devNull, STDOUT_FILENO);
        std::string answer;
        if (SDL_Init(SDL_INIT_AUDIO) != 0) {
            answer = std::string("no audio driver (") + SDL_GetError() + ")";
        } else {
            SDL_AudioSpec want{}, have{};
            want.freq = 44100;
            want.format = AUDIO_S16SYS;
            want.channels = 2;
            want.samples = 1024;
            const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            const char* driver = SDL_GetCurrentAudioDriver();
            answer = device ? std::string("a sound device opens through SDL driver '") + (driver ? driver : "?") + "'"
                            : std::string("no sound device opens (SDL driver '") + (driver ? driver : "?") +
                                  "': " + SDL_GetError() + "); both programs play silently";
            if (device) SDL_CloseAudioDevice(device);
            SDL_Quit();
        }
        (void)!write(pipeFds[1], answer.data(), answer.size());
        _exit(0);
    }
    close(pipeFds[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return answer.empty() ? "unknown" : answer;
}

std::string ms(double seconds) {
    if (std::isnan(seconds)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", seconds * 1000);
    return text;
}
std::string mib(double kib) {
    if (std::isnan(kib)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", kib / 1024);
    return text;
}
std::string count(double n) {
    if (std::isnan(n)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", n);
    return text;
}

template <class Run>
std::vector<double> collect(const std::vector<Run>& runs, double Run::*field) {
    std::vector<double> values;
    for (const Run& r : runs) {
        if (r.failure.empty()) values.push_back(r.*field);
    }
    return values;
}
template <class Run, class F>
std::vector<double> collectBy(const std::vector<Run>& runs, F f) {
    std::vector<double> values;
    for (const Run& r : runs) {
        if (r.failure.empty()) values.push_back(f(r));
    }
    return values;
}

const char* verdict(bool measured, bool met) { return !measured ? "not measured" : met ? "met" : "NOT met"; }

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--disc")
            o.disc = value();
        else if (arg == "--program")
            o.program = value();
        else if (arg == "--runner")
            o.runner = value();
        else if (arg == "--ffplay")
            o.ffplay = value();
        else if (arg == "--log")
            o.log = value();
        else if (arg == "--runs")
            o.runs = std::max(1, std::atoi(value().c_str()));
        else if (arg == "--idle")
            o.idleSeconds = std::atof(value().c_str());
        else if (arg == "--fps")
            o.fps = std::atof(value().c_str());
        else if (arg == "--duration")
            o.duration = std::atof(value().c_str());
        else if (arg == "--scale")
            o.scale = std::max(1.0, std::atof(value().c_str()));
        else if (arg == "--clip") {
            if (std::sscanf(value().c_str(), "%dx%d", &o.clipWidth, &o.clipHeight) != 2) return false;
        } else {
            return false;
        }
    }
    return !o.disc.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: %s --disc DIR [--runs N] [--idle SECONDS] [--clip WxH] [--fps F] [--duration S] "
                     "[--scale S] [--ffplay PROGRAM] [--log FILE] [--program NAME] [--runner PROGRAM]\n",
                     argv[0]);
        return 2;
    }
    const std::string clip = o.disc + "/velk.avi";
    if (access((o.disc + "/" + o.program).c_str(), o.runner.empty() ? X_OK : R_OK) != 0 ||
        access(clip.c_str(), R_OK) != 0) {
        std::fprintf(stderr, "startup_bench: %s must hold %s and velk.avi\n", o.disc.c_str(), o.program.c_str());
        return 1;
    }
    const char* audioDriver = std::getenv("SDL_AUDIODRIVER");
    const std::string audio = audioSituation();

    o.log = logFileOr(o.log, "startup_bench");
    if (o.log.empty()) return 1;
    VirtualScreen screen;
    if (!screen.ok()) {
        std::fprintf(stderr, "startup_bench: no X display to run on\n");
        return 1;
    }
    ScreenProbe probe(screen.name());
    if (!probe.ok()) {
        std::fprintf(stderr, "startup_bench: cannot open display %s\n", screen.name().c_str());
        return 1;
    }
    probe.watchTopLevel();
    std::remove(o.log.c_str());

    std::printf("== Start-up: discmenu against ffplay, same clip, same display ==\n");
    std::printf("display %s (%s, %dx%d), pixels read %s, polled every %.0f ms\n", screen.name().c_str(),
                screen.ownServer() ? "own Xvfb" : "from $DISPLAY", probe.screenWidth(), probe.screenHeight(),
                probe.sharedMemory() ? "through MIT-SHM" : "with XGetImage", o.pollSeconds * 1000);
    std::printf("clip %s: %dx%d, %.2f fps, %.3f s\n", clip.c_str(), o.clipWidth, o.clipHeight, o.fps, o.duration);
    std::printf("sound: SDL_AUDIODRIVER %s; %s\n", audioDriver ? audioDriver : "unset (left as is for both)",
                audio.c_str());
    std::printf("runs: %d of each, interleaved; programs' output in %s\n\n", o.runs, o.log.c_str());

    std::vector<DiscmenuRun> menuRuns;
    std::vector<FfplayRun> ffRuns;
    const double framePeriod = 1.0 / o.fps;
    for (int i = 0; i < o.runs; ++i) {
        const DiscmenuRun d = runDiscmenu(o, probe);
        if (d.failure.empty()) {
            const std::string ended =
                d.idleThreadsEnded ? " (" + std::to_string(d.idleThreadsEnded) + " ended meanwhile)" : "";
            std::printf(
                "run %d discmenu: window %s, first pixel %s (cpu %s), %d pictures, last change %s\n"
                "      menu mapped %s, shown %s; cpu %s, VmHWM %s (ru_maxrss %s)\n"
                "      idle %.0f s: cpu %s, %s voluntary + %s involuntary switches in %d threads%s\n",
                i + 1, ms(d.introMapped).c_str(), ms(d.firstPixel).c_str(), ms(d.cpuAtFirst).c_str(), d.framesSeen,
                ms(d.lastChange).c_str(), ms(d.menuMapped).c_str(), ms(d.menuShown).c_str(), ms(d.clipCpu).c_str(),
                mib(d.peakKiB).c_str(), mib(d.maxRssKiB).c_str(), o.idleSeconds, ms(d.idleCpu).c_str(),
                count(d.idleWakeups).c_str(), count(d.idleInvoluntary).c_str(), d.idleThreads, ended.c_str());
            if (!d.idleSwitchers.empty()) std::printf("      woke while idle: %s\n", d.idleSwitchers.c_str());
            if (!d.problem.empty()) std::printf("      PROBLEM: %s\n", d.problem.c_str());
        } else {
            std::printf("run %d discmenu: FAILED: %s\n", i + 1, d.failure.c_str());
        }
        std::fflush(stdout);
        menuRuns.push_back(d);

        const FfplayRun f = runFfplay(o, probe, clip);
        if (f.failure.empty()) {
            std::printf(
                "run %d ffplay:   window %s, first pixel %s (cpu %s), %d pictures, last change %s\n"
                "      exited %s; cpu %s, ru_maxrss %s\n",
                i + 1, ms(f.windowMapped).c_str(), ms(f.firstPixel).c_str(), ms(f.cpuAtFirst).c_str(), f.framesSeen,
                ms(f.lastChange).c_str(), ms(f.exited).c_str(), ms(f.cpu).c_str(), mib(f.maxRssKiB).c_str());
        } else {
            std::printf("run %d ffplay:   FAILED: %s\n", i + 1, f.failure.c_str());
        }
        std::fflush(stdout);
        ffRuns.push_back(f);
    }

    const double dFirst = median(collect(menuRuns, &DiscmenuRun::firstPixel));
    const double fFirst = median(collect(ffRuns, &FfplayRun::firstPixel));
    const double dCpuFirst = median(collect(menuRuns, &DiscmenuRun::cpuAtFirst));
    const double fCpuFirst = median(collect(ffRuns, &FfplayRun::cpuAtFirst));
    const double dCpu = median(collect(menuRuns, &DiscmenuRun::clipCpu));
    const double fCpu = median(collect(ffRuns, &FfplayRun::cpu));
    const double dPeak = median(collect(menuRuns, &DiscmenuRun::peakKiB));
    const double fPeak = median(collect(ffRuns, &FfplayRun::maxRssKiB));
    const double dFrames = median(collectBy(menuRuns, [](const DiscmenuRun& r) { return double(r.framesSeen); }));
    const double fFrames = median(collectBy(ffRuns, [](const FfplayRun& r) { return double(r.framesSeen); }));
    const double gap = median(collectBy(menuRuns, [](const DiscmenuRun& r) { return r.menuShown - r.lastChange; }));
    const double afterEnd = gap - framePeriod;
    const double afterNominal =
        median(collectBy(menuRuns, [&](const DiscmenuRun& r) { return r.menuShown - (r.firstPixel + o.duration); }));
    const double mapToShown =
        median(collectBy(menuRuns, [](const DiscmenuRun& r) { return r.menuShown - r.menuMapped; }));
    const double idleCpu = median(collect(menuRuns, &DiscmenuRun::idleCpu));
    const double idleWake = median(collect(menuRuns, &DiscmenuRun::idleWakeups));
    const double idleInvol = median(collect(menuRuns, &DiscmenuRun::idleInvoluntary));
    double maxIdleWake = nan_;
    for (double v : collect(menuRuns, &DiscmenuRun::idleWakeups))
        maxIdleWake = std::isnan(maxIdleWake) ? v : std::max(maxIdleWake, v);

    if (probePolls > 0) {
        std::printf(
            "\nthe probe's own work: %.3f ms per poll on average over %ld polls (reading the screen and looking at "
            "it)\n",
            probeBusy * 1000 / static_cast<double>(probePolls), probePolls);
    }
    std::printf("\nMedians of %d runs\n", o.runs);
    std::printf("%-44s %14s %14s %8s\n", "metric", "discmenu", "ffplay", "ratio");
    auto row = [](const char* name, const std::string& a, const std::string& b, const std::string& r) {
        std::printf("%-44s %14s %14s %8s\n", name, a.c_str(), b.c_str(), r.c_str());
    };
    row("first video pixel after fork/exec", ms(dFirst), ms(fFirst), ratio(dFirst, fFirst));
    row("  CPU used by then (less load-sensitive)", ms(dCpuFirst), ms(fCpuFirst), ratio(dCpuFirst, fCpuFirst));
    row("CPU (user+sys) for the whole clip", ms(dCpu), ms(fCpu), ratio(dCpu, fCpu));
    row("peak memory (VmHWM / ru_maxrss)", mib(dPeak), mib(fPeak), ratio(dPeak, fPeak));
    row("pictures seen on screen", count(dFrames), count(fFrames), ratio(dFrames, fFrames));
    row("last video change -> menu shown", ms(gap), "", "");
    row("  menu after clip end (minus one frame)", ms(afterEnd), "", "");
    row("  menu after first pixel + clip duration", ms(afterNominal), "", "");
    row("  menu mapped -> menu pixels shown", ms(mapToShown), "", "");
    row("idle CPU over the idle period", ms(idleCpu), "", "");
    row("idle wake-ups (voluntary switches)", count(idleWake), "", "");
    row("idle involuntary switches", count(idleInvol), "", "");

    std::printf("\nDefinitions\n");
    std::printf(
        "  first video pixel: fork/exec to the first poll that finds a non-black pixel in the video rectangle on the\n"
        "    root window (discmenu: window offset %d,%d, %dx%d; ffplay: its whole window).\n",
        videoRectInWindow(o).x, videoRectInWindow(o).y, videoRectInWindow(o).width, videoRectInWindow(o).height);
    std::printf(
        "  CPU for the whole clip: discmenu's process CPU clock when its menu is seen (start, clip, hand-over),\n"
        "    or when the menu window is mapped if its pixels never appear; ffplay's user+sys from wait4 after\n"
        "    -autoexit ends it.\n");
    std::printf("  peak memory: discmenu VmHWM read just before the kill; ffplay ru_maxrss from wait4.\n");
    std::printf(
        "  hand-over: the video rectangle's content last changed at T (the last picture); the clip ends one frame\n"
        "    (%.0f ms) later; the menu is shown when its window is mapped and >= 99%% of its pixels outside the\n"
        "    video rectangle are not black. Aim: menu shown - (T + one frame) <= one frame.\n",
        framePeriod * 1000);
    std::printf(
        "  idle: counted from %.1f s after the menu is shown (or given up on), for %.0f s: CPU clock delta and\n"
        "    voluntary context switches summed over /proc/<pid>/task/*/status.\n",
        o.settleSeconds, o.idleSeconds);

    const bool firstMeasured = !std::isnan(dFirst) && !std::isnan(fFirst);
    const bool cpuMeasured = !std::isnan(dCpu) && !std::isnan(fCpu);
    const bool peakMeasured = !std::isnan(dPeak) && !std::isnan(fPeak);
    std::printf("\nAims\n");
    std::printf("  %-58s %s\n", "first pixel within 100 ms", verdict(!std::isnan(dFirst), dFirst <= 0.100));
    std::printf("  %-58s %s\n", "first pixel under half of ffplay's", verdict(firstMeasured, dFirst < 0.5 * fFirst));
    std::printf("  %-58s %s\n", "CPU for the clip under 0.6 of ffplay's", verdict(cpuMeasured, dCpu < 0.6 * fCpu));
    std::printf("  %-58s %s\n", "peak memory under half of ffplay's", verdict(peakMeasured, dPeak < 0.5 * fPeak));
    std::printf("  %-58s %s\n", "hand-over within one frame of the clip's end",
                verdict(!std::isnan(afterEnd), afterEnd <= framePeriod));
    std::printf("  %-58s %s\n", "no wake-ups while idle (every run)",
                verdict(!std::isnan(maxIdleWake), maxIdleWake == 0));

    std::vector<std::string> problems;
    for (const DiscmenuRun& r : menuRuns) {
        for (const std::string& p : {r.failure, r.problem}) {
            if (!p.empty() && std::find(problems.begin(), problems.end(), p) == problems.end()) problems.push_back(p);
        }
    }
    for (const FfplayRun& r : ffRuns) {
        if (!r.failure.empty() && std::find(problems.begin(), problems.end(), "ffplay: " + r.failure) == problems.end())
            problems.push_back("ffplay: " + r.failure);
    }
    if (!problems.empty()) {
        std::printf("\nProblems seen\n");
        for (const std::string& p : problems) std::printf("  - %s\n", p.c_str());
    }

    const bool measured = !std::isnan(dFirst) && !std::isnan(dCpu) && !std::isnan(dPeak) && !std::isnan(gap) &&
                          !std::isnan(idleWake) && !std::isnan(fFirst) && !std::isnan(fCpu) && !std::isnan(fPeak);
    if (!measured) std::printf("\nSome figures could not be measured at all; see the failed runs above.\n");
    return measured ? 0 : 1;
}

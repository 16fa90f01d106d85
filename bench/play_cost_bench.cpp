// Playing-cost benchmark: the processor time discmenu spends playing an intro, against mpv showing the same clip in
// a window of the same size, on the same X display. mpv is measured with the outputs an X display without a GPU
// offers it: x11 (XPutImage/MIT-SHM, converting in software, as discmenu does), xv where the server has the XVideo
// extension (the server scales and converts), and its default output for reference, which on such a machine is
// OpenGL drawn in software (llvmpipe) and so costs far more than the pictures do.
//
//   play_cost_bench --disc DIR --clip WxH-LABEL=FILE... [--runs N] [--watch S] [--timeout S] [--mpv PROGRAM]
//                   [--log FILE]
//
// DIR holds discmenu and command.ini (the sample disc); each clip gets a disc folder of its own with the clip as its
// intro. Runs are interleaved (every player on every clip, then again) and figures are medians, so that other work
// on the machine weighs on all of them alike.

#include <X11/Xlib.h>
#ifdef BENCH_HAS_XV
#include <X11/extensions/Xvlib.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/process_probe.h"
#include "bench/screen_probe.h"

using namespace bench;
namespace fs = std::filesystem;

namespace {

const double nan_ = std::nan("");

// The intro's area in discmenu's window: what the others' windows are made to match.
constexpr int areaWidth = 793, areaHeight = 582;
// discmenu's picture sits in the player's area below the window's top strip.
constexpr int topStrip = 16;

struct Options {
    std::string disc, mpv = "mpv", log;  // log empty: one of logFileOr's
    std::vector<std::string> clips;
    int runs = 3;
    double watch = 3;     // the window after the first picture
    double timeout = 90;  // for a whole clip
};

struct Player {
    std::string name;
    std::string output;  // mpv's --vo, empty for its default; unused for discmenu
    bool isDiscmenu() const { return name == "discmenu"; }
};

struct Clip {
    std::string label;
    fs::path disc;
    Rect shown;
};

struct Run {
    double window = nan_;  // processor seconds per second in the `watch` seconds after the first picture
    double whole = nan_;   // processor seconds from start to the clip's end
};

class Bench {
public:
    Bench(const Options& o, ScreenProbe& probe) : o_(o), probe_(probe) {}

    Run play(const Player& player, const Clip& clip) {
        Run run;
        const std::string intro = (clip.disc / "velk.avi").string();
        std::vector<std::string> argv;
        if (player.isDiscmenu()) {
            argv = {(clip.disc / "discmenu").string()};
        } else {
            argv = {o_.mpv,
                    "--no-config",
                    "--no-border",
                    "--really-quiet",
                    "--keep-open=no",
                    "--autofit=" + std::to_string(clip.shown.width) + "x" + std::to_string(clip.shown.height)};
            if (!player.output.empty()) argv.push_back("--vo=" + player.output);
            argv.push_back(intro);
        }
        while (probe_.nextEvent()) {
        }
        const double t0 = now();
        const pid_t pid = spawn(argv, o_.log);
        if (pid < 0) return run;

        std::optional<WindowInfo> window;
        ScreenProbe::Pixels pixels;
        bool pictured = false;
        long polls = 0;
        while (now() - t0 < o_.timeout) {
            // mpv ends with its clip; discmenu takes its intro window down and shows its menu.
            if (const std::optional<Exit> exit = reap(pid)) {
                if (pictured && !player.isDiscmenu()) run.whole = exit->cpuSeconds();
                return run;
            }
            bool introEnded = false;
            while (auto event = probe_.nextEvent()) {
                if (event->type == UnmapNotify && window && event->xunmap.window == window->id) introEnded = true;
                if (event->type != MapNotify) continue;
                auto info = probe_.describe(event->xmap.window);
                if (info && info->pid == pid && info->viewable && !window) window = info;
            }
            if (introEnded) {
                if (pictured) run.whole = cpuSeconds(pid).value_or(nan_);
                break;
            }
            if (!window && ++polls % 25 == 0) window = probe_.findWindow(pid, "");
            Rect area = window ? window->bounds : Rect{};
            if (player.isDiscmenu())
                area = {area.x, area.y + topStrip, std::min(area.width, areaWidth), area.height - topStrip};
            if (!pictured && window && probe_.grab(area, pixels) && anyNotBlack(pixels)) {
                pictured = true;
                // Watching the screen costs processor time too; here the probe only sleeps.
                const auto before = cpuSeconds(pid);
                const double from = now();
                sleepFor(o_.watch);
                const auto after = cpuSeconds(pid);
                if (before && after) run.window = (*after - *before) / (now() - from);
            }
            sleepFor(pictured ? 0.01 : 0.002);
        }
        killAndReap(pid);
        return run;
    }

private:
    const Options& o_;
    ScreenProbe& probe_;
};

bool parse(int argc, char** argv, Options& o) {
    auto count = [](int& into) { return [&into](const std::string& v) { into = std::max(1, std::atoi(v.c_str())); }; };
    auto number = [](double& into) { return [&into](const std::string& v) { into = std::atof(v.c_str()); }; };
    auto text = [](std::string& into) { return [&into](const std::string& v) { into = v; }; };
    const std::map<std::string, std::function<void(const std::string&)>> setters = {
        {"--disc", text(o.disc)},
        {"--mpv", text(o.mpv)},
        {"--log", text(o.log)},
        {"--runs", count(o.runs)},
        {"--watch", number(o.watch)},
        {"--timeout", number(o.timeout)},
        {"--clip", [&o](const std::string& v) { o.clips.push_back(v); }},
    };
    for (int i = 1; i < argc; ++i) {
        const auto setter = setters.find(argv[i]);
        if (setter == setters.end() || i + 1 >= argc) return false;
        setter->second(argv[++i]);
    }
    return !o.disc.empty() && !o.clips.empty();
}

// A disc folder of its own for a clip: the clip as the intro, and discmenu with its command.ini beside it.
std::optional<Clip> makeClip(const fs::path& root, int index, const Options& o, const std::string& entry) {
    const std::size_t split = entry.find('=');
    int width = 0, height = 0;
    if (split == std::string::npos || std::sscanf(entry.c_str(), "%dx%d", &width, &height) != 2 || width <= 0 ||
        height <= 0)
        return std::nullopt;
    const double scale = std::min({1.0, double(areaWidth) / width, double(areaHeight) / height});
    Clip clip{entry.substr(0, split),
              root / ("clip" + std::to_string(index)),
              {0, 0, static_cast<int>(std::lround(width * scale)), static_cast<int>(std::lround(height * scale))}};
    std::error_code error;
    fs::create_directories(clip.disc, error);
    const auto overwrite = fs::copy_options::overwrite_existing;
    if (error || !fs::copy_file(entry.substr(split + 1), clip.disc / "velk.avi", overwrite, error) ||
        !fs::copy_file(fs::path(o.disc) / "discmenu", clip.disc / "discmenu", overwrite, error) ||
        !fs::copy_file(fs::path(o.disc) / "command.ini", clip.disc / "command.ini", overwrite, error))
        return std::nullopt;
    return clip;
}

// Whether mpv's xv output can show anything here: the server must have XVideo and an adaptor for it (Xvfb has the
// extension but no adaptor).
bool hasXvAdaptor(Display* display) {
#ifdef BENCH_HAS_XV
    unsigned version = 0, release = 0, request = 0, event = 0, error = 0;
    if (XvQueryExtension(display, &version, &release, &request, &event, &error) != Success) return false;
    unsigned count = 0;
    XvAdaptorInfo* adaptors = nullptr;
    if (XvQueryAdaptors(display, DefaultRootWindow(display), &count, &adaptors) != Success) return false;
    if (adaptors) XvFreeAdaptorInfo(adaptors);
    return count > 0;
#else
    (void)display;
    return false;
#endif
}

std::string figure(double value) {
    if (std::isnan(value)) return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: %s --disc DIR --clip WxH-LABEL=FILE... [--runs N] [--watch S] [--timeout S] "
                     "[--mpv PROGRAM] [--log FILE]\n",
                     argv[0]);
        return 2;
    }
    o.log = logFileOr(o.log, "play_cost_bench");
    if (o.log.empty()) return 1;
    VirtualScreen screen;
    if (!screen.ok()) {
        std::fprintf(stderr, "play_cost_bench: no X display to run on\n");
        return 1;
    }
    ScreenProbe probe(screen.name());
    if (!probe.ok()) {
        std::fprintf(stderr, "play_cost_bench: cannot open display %s\n", screen.name().c_str());
        return 1;
    }
    probe.watchTopLevel();
    char pattern[] = "/tmp/discmenu-play-cost-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::fprintf(stderr, "play_cost_bench: cannot make a temporary folder\n");
        return 1;
    }
    const fs::path root = pattern;

    std::vector<Player> players = {{"discmenu", ""}, {"mpv x11", "x11"}};
    const bool xv = hasXvAdaptor(probe.display());
    if (xv) players.push_back({"mpv xv", "xv"});
    players.push_back({"mpv default", ""});

    std::vector<Clip> clips;
    for (const std::string& entry : o.clips) {
        if (std::optional<Clip> clip = makeClip(root, static_cast<int>(clips.size()), o, entry))
            clips.push_back(*clip);
        else
            std::printf("%s: not understood (WxH-LABEL=FILE) or not copied; left out\n", entry.c_str());
    }
    std::printf("== Playing cost: discmenu against mpv, each window the size discmenu shows the clip at ==\n");
    std::printf("display %s (%s); %d interleaved runs; mpv outputs: x11%s, and its default for reference\n",
                screen.name().c_str(), xv ? "has an XVideo adaptor" : "no XVideo adaptor, so no mpv xv", o.runs,
                xv ? ", xv" : "");
    std::printf("programs' output in %s\n\n", o.log.c_str());

    Bench bench(o, probe);
    std::map<std::pair<std::size_t, std::size_t>, std::vector<Run>> runs;
    for (int i = 0; i < o.runs; ++i) {
        for (std::size_t c = 0; c < clips.size(); ++c) {
            for (std::size_t p = 0; p < players.size(); ++p) {
                const Run r = bench.play(players[p], clips[c]);
                runs[{c, p}].push_back(r);
                std::printf("run %d %-16s %-12s whole clip %s s, window %s s/s\n", i + 1, clips[c].label.c_str(),
                            players[p].name.c_str(), figure(r.whole).c_str(), figure(r.window).c_str());
                std::fflush(stdout);
            }
        }
    }

    auto medianOf = [&](std::size_t c, std::size_t p, double Run::*field) {
        std::vector<double> values;
        for (const Run& r : runs[{c, p}])
            if (!std::isnan(r.*field)) values.push_back(r.*field);
        return values.empty() ? nan_ : median(values);
    };
    const struct {
        const char* title;
        double Run::*field;
    } measures[] = {
        {"Whole clip: processor seconds (user + system, all threads) from start until the clip has played: mpv's "
         "exit, discmenu taking its intro window down for the menu; start-up included for both",
         &Run::whole},
        {"Window: processor seconds per second of playing, over the watch period after the first non-black pixel",
         &Run::window},
    };
    for (const auto& measure : measures) {
        std::printf("\n%s\n", measure.title);
        std::printf("%-16s", "clip");
        for (const Player& p : players) std::printf(" %12s", p.name.c_str());
        for (std::size_t p = 1; p < players.size(); ++p) std::printf(" %15s", ("vs " + players[p].name).c_str());
        std::printf("\n");
        for (std::size_t c = 0; c < clips.size(); ++c) {
            std::printf("%-16s", clips[c].label.c_str());
            for (std::size_t p = 0; p < players.size(); ++p)
                std::printf(" %12s", figure(medianOf(c, p, measure.field)).c_str());
            for (std::size_t p = 1; p < players.size(); ++p)
                std::printf(" %15s", ratio(medianOf(c, 0, measure.field), medianOf(c, p, measure.field)).c_str());
            std::printf("\n");
        }
    }
    std::printf(
        "\nDefinitions\n"
        "  whole clip: what playing the clip costs in all, as a person would pay it: process CPU time (user +\n"
        "    system, every thread) from exec until the clip has played, start-up included.\n"
        "  window: process CPU time over the %.0f s after the first non-black pixel of the picture, per second.\n"
        "  vs X: discmenu's median divided by X's; below 1 is cheaper. Every player shows the clip in a window of\n"
        "    the size discmenu shows it at (%dx%d area); sound goes to whatever device the machine has.\n"
        "  mpv x11: software scaling and conversion, drawn with XPutImage (MIT-SHM), as discmenu draws.\n"
        "  mpv xv: the X server scales and converts (XVideo); only where the server has the extension.\n"
        "  mpv default: mpv's own choice, OpenGL; without a GPU drawn by the processor (llvmpipe).\n",
        o.watch, areaWidth, areaHeight);

    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}

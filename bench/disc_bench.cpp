// Disc benchmark: the first picture of an intro read from a slow optical disc, for discmenu, ffplay
// and mpv side by side. The disc is simulated by slow_disc_shim (LD_PRELOAD), which slows every read
// of a file under the disc folder to the drive's speed, keeps what was read as the page cache does, and
// logs it; the programs themselves stay on the fast disk, except in the last case, where discmenu's own
// file is on the disc too.
//
//   disc_bench --disc DIR --big FILE --shim LIB [--program FILE] [--runs N] [--slow-runs N]
//              [--timeout S] [--watch S] [--ffplay PROGRAM] [--mpv PROGRAM] [--log FILE]
//
// DIR holds discmenu, velk.avi and command.ini (the sample disc); FILE is a large intro. Each case
// gets a disc folder of its own in a temporary folder. Figures are medians; a program that shows no
// picture within the timeout is reported as "> timeout".

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/process_probe.h"
#include "bench/screen_probe.h"

using namespace bench;
namespace fs = std::filesystem;

namespace {

const double nan_ = std::nan("");

struct Options {
    std::string disc, big, shim, program, log = "/tmp/discmenu-disc-bench.log";
    std::string ffplay = "ffplay", mpv = "mpv";
    int runs = 3, slowRuns = 2, costRuns = 2;
    std::vector<std::string> costClips;  // clips whose playing cost is measured from the fast disk
    double timeout = 15;                 // for a first picture from the slow drive
    double watch = 3;                    // seconds of playback watched after the first picture at 24x
};

struct Drive {
    const char* name;
    double bytesPerSecond;
    double seekMs;
};
const Drive cd1x{"1x CD", 153600, 100};
const Drive cd24x{"24x CD", 3686400, 100};

enum class Player { discmenu, ffplay, mpv };
const char* nameOf(Player p) { return p == Player::discmenu ? "discmenu" : p == Player::ffplay ? "ffplay" : "mpv"; }

struct Run {
    bool pictured = false;
    bool gaveUp = false;  // the window went away before any picture
    double windowMapped = nan_;
    double firstPixel = nan_;
    int pictures = 0;           // distinct pictures in the watch period after the first
    double bytesBefore = nan_;  // of the intro, read before the first picture
    double readsBefore = nan_, seeksBefore = nan_;
    bool tailBefore = false;     // a read in the intro's last megabyte (an index at the end) before the first picture
    double programBytes = nan_;  // of discmenu's own file, mapped in when the first picture came
    double programRuns = nan_;   // separate stretches of it, each one a seek on a disc
    double cpuPerSecond = nan_;  // processor seconds per second of playing, after the first picture
};

// What the shim logged for the intro up to `until` (monotonic seconds).
void countReads(const std::string& log, const std::string& introName, double until, std::uintmax_t introSize,
                Run& run) {
    std::ifstream in(log);
    std::string line;
    double bytes = 0, reads = 0, seeks = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind, path;
        double t = 0;
        long long offset = 0, size = 0;
        int seek = 0;
        if (!(fields >> kind >> t >> offset >> size >> seek) || kind != "R") continue;
        std::getline(fields >> std::ws, path);
        if (fs::path(path).filename() != introName || t > until) continue;
        bytes += static_cast<double>(size);
        reads += 1;
        seeks += seek;
        if (introSize > (1u << 20) && static_cast<std::uintmax_t>(offset + size) > introSize - (1u << 20))
            run.tailBefore = true;
    }
    run.bytesBefore = bytes;
    run.readsBefore = reads;
    run.seeksBefore = seeks;
}

// Which pages of a file a process has mapped in by now (/proc/PID/pagemap's present bit over the
// file's mappings in /proc/PID/maps): what it has touched, page faults plus the kernel's fault-around.
// Returns the bytes and the number of separate stretches of the file they make.
std::pair<double, double> touchedPages(pid_t pid, const std::string& path) {
    std::error_code error;
    const std::string wanted = fs::canonical(path, error).string();
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    const int pagemap = open(("/proc/" + std::to_string(pid) + "/pagemap").c_str(), O_RDONLY | O_CLOEXEC);
    if (error || !maps || pagemap < 0) {
        if (pagemap >= 0) close(pagemap);
        return {nan_, nan_};
    }
    const unsigned long page = static_cast<unsigned long>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned long> filePages;
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long start = 0, end = 0, offset = 0;
        char perms[8] = {};
        int nameAt = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx %7s %lx %*s %*s %n", &start, &end, perms, &offset, &nameAt) < 4 ||
            nameAt <= 0 || line.substr(static_cast<std::size_t>(nameAt)) != wanted)
            continue;
        for (unsigned long at = start; at < end; at += page) {
            std::uint64_t entry = 0;
            if (pread(pagemap, &entry, sizeof entry, static_cast<off_t>(at / page * sizeof entry)) != sizeof entry)
                break;
            if (entry >> 63) filePages.push_back(offset / page + (at - start) / page);
        }
    }
    close(pagemap);
    std::sort(filePages.begin(), filePages.end());
    filePages.erase(std::unique(filePages.begin(), filePages.end()), filePages.end());
    double runs = 0;
    for (std::size_t i = 0; i < filePages.size(); ++i)
        if (i == 0 || filePages[i] != filePages[i - 1] + 1) runs += 1;
    return {static_cast<double>(filePages.size() * page), runs};
}

class Bench {
public:
    Bench(const Options& o, ScreenProbe& probe) : o_(o), probe_(probe) {}

    // With `shown` set, the other players are asked for a window of that size, the one discmenu shows the clip at,
    // and the processor time of `watch` seconds of playing is measured instead of the pictures counted.
    Run play(Player player, const fs::path& disc, const Drive& drive, bool watchAfter, bool programOnDisc,
             std::optional<Rect> shown = std::nullopt) {
        Run run;
        const std::string clip = (disc / "velk.avi").string();
        const std::string shimLog = (disc / "reads.log").string();
        std::remove(shimLog.c_str());
        std::vector<std::string> argv;
        if (player == Player::discmenu)
            argv = {(disc / "discmenu").string()};
        else if (player == Player::ffplay)
            argv = {o_.ffplay, "-noborder", "-loglevel", "quiet", clip};
        else
            argv = {o_.mpv, "--no-config", "--no-border", "--really-quiet", "--keep-open=no", clip};
        if (shown && player == Player::ffplay)
            argv.insert(argv.end() - 1, {"-x", std::to_string(shown->width), "-y", std::to_string(shown->height)});
        if (shown && player == Player::mpv)
            argv.insert(argv.end() - 1,
                        "--autofit=" + std::to_string(shown->width) + "x" + std::to_string(shown->height));

        setenv("LD_PRELOAD", o_.shim.c_str(), 1);
        setenv("SLOW_DISC_PREFIX", disc.c_str(), 1);
        setenv("SLOW_DISC_RATE", std::to_string(drive.bytesPerSecond).c_str(), 1);
        setenv("SLOW_DISC_SEEK_MS", std::to_string(drive.seekMs).c_str(), 1);
        setenv("SLOW_DISC_LOG", shimLog.c_str(), 1);
        while (probe_.nextEvent()) {
        }
        const double t0 = now();
        const pid_t pid = spawn(argv, o_.log);
        for (const char* name :
             {"LD_PRELOAD", "SLOW_DISC_PREFIX", "SLOW_DISC_RATE", "SLOW_DISC_SEEK_MS", "SLOW_DISC_LOG"})
            unsetenv(name);
        if (pid < 0) return run;

        std::optional<WindowInfo> window;
        ScreenProbe::Pixels pixels;
        std::uint64_t lastHash = 0;
        long polls = 0;
        const double limit = o_.timeout + (watchAfter ? o_.watch : 0);
        while (now() - t0 < limit && !reap(pid)) {
            bool closed = false;
            while (auto event = probe_.nextEvent()) {
                if (event->type == UnmapNotify && window && event->xunmap.window == window->id) closed = true;
                if (event->type != MapNotify) continue;
                auto info = probe_.describe(event->xmap.window);
                if (info && info->pid == pid && info->viewable && !window) window = info;
            }
            // discmenu gives up on an intro that shows no picture in time and shows its menu instead.
            if (closed) {
                run.gaveUp = !run.pictured;
                break;
            }
            if (!window && ++polls % 25 == 0) window = probe_.findWindow(pid, "");
            if (window && std::isnan(run.windowMapped)) run.windowMapped = now() - t0;
            // discmenu's picture sits in the player's area below the window's top strip; the others
            // show nothing but the picture.
            Rect area = window ? window->bounds : Rect{};
            if (player == Player::discmenu) area = {area.x, area.y + 16, std::min(area.width, 793), area.height - 16};
            if (window && probe_.grab(area, pixels) && anyNotBlack(pixels)) {
                const double t = now() - t0;
                const std::uint64_t hash = contentHash(pixels);
                if (!run.pictured) {
                    run.pictured = true;
                    run.firstPixel = t;
                    if (programOnDisc) std::tie(run.programBytes, run.programRuns) = touchedPages(pid, argv[0]);
                    countReads(shimLog, "velk.avi", t0 + t, fs::file_size(clip), run);
                    run.pictures = 1;
                    lastHash = hash;
                    if (shown) {
                        // Watching the screen costs processor time too; here the probe only sleeps.
                        const auto before = cpuSeconds(pid);
                        const double from = now();
                        sleepFor(o_.watch);
                        const auto after = cpuSeconds(pid);
                        if (before && after && !reap(pid)) run.cpuPerSecond = (*after - *before) / (now() - from);
                        break;
                    }
                    if (!watchAfter) break;
                    continue;
                }
                if (hash != lastHash) ++run.pictures, lastHash = hash;
                if (t - run.firstPixel >= o_.watch) break;
            }
            sleepFor(0.002);
        }
        if (!reap(pid)) killAndReap(pid);
        return run;
    }

private:
    const Options& o_;
    ScreenProbe& probe_;
};

std::string seconds(double s, bool all, double timeout) {
    if (!all) return "> " + std::to_string(static_cast<int>(timeout)) + " s";
    char text[32];
    std::snprintf(text, sizeof text, s < 1 ? "%.0f ms" : "%.2f s", s < 1 ? s * 1000 : s);
    return text;
}
std::string whole(double n) {
    if (std::isnan(n)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", n);
    return text;
}
std::string kib(double bytes) {
    if (std::isnan(bytes)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.0f KiB", bytes / 1024);
    return text;
}
struct Summary {
    double firstPixel = nan_, window = nan_, bytes = nan_, reads = nan_, seeks = nan_, pictures = nan_;
    double programBytes = nan_, programRuns = nan_;
    bool all = true;  // every run showed a picture
    bool tail = false;
    bool gaveUp = false;  // some run showed the menu instead of the intro
};

Summary summarise(const std::vector<Run>& runs) {
    Summary s;
    std::vector<double> first, window, bytes, reads, seeks, pictures, program, programRuns;
    for (const Run& r : runs) {
        s.all = s.all && r.pictured;
        s.tail = s.tail || r.tailBefore;
        s.gaveUp = s.gaveUp || r.gaveUp;
        window.push_back(r.windowMapped);
        if (!r.pictured) continue;
        first.push_back(r.firstPixel);
        bytes.push_back(r.bytesBefore);
        reads.push_back(r.readsBefore);
        seeks.push_back(r.seeksBefore);
        pictures.push_back(r.pictures);
        program.push_back(r.programBytes);
        programRuns.push_back(r.programRuns);
    }
    auto med = [](std::vector<double> v) {
        v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return std::isnan(x); }), v.end());
        return v.empty() ? nan_ : median(v);
    };
    s.firstPixel = med(first);
    s.window = med(window);
    s.bytes = med(bytes);
    s.reads = med(reads);
    s.seeks = med(seeks);
    s.pictures = med(pictures);
    s.programBytes = med(program);
    s.programRuns = med(programRuns);
    return s;
}

// A disc folder of its own for one case: the intro (copied, so that the shim sees its real path under
// the folder), and discmenu with its command.ini beside it.
fs::path makeDisc(const fs::path& root, const std::string& name, const Options& o, const std::string& intro,
                  const std::string& program) {
    const fs::path disc = root / name;
    fs::create_directories(disc);
    fs::copy_file(intro, disc / "velk.avi", fs::copy_options::overwrite_existing);
    fs::copy_file(program, disc / "discmenu", fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(o.disc) / "command.ini", disc / "command.ini", fs::copy_options::overwrite_existing);
    return disc;
}

bool parse(int argc, char** argv, Options& o) {
    auto count = [](int& into) { return [&into](const std::string& v) { into = std::max(1, std::atoi(v.c_str())); }; };
    auto number = [](double& into) { return [&into](const std::string& v) { into = std::atof(v.c_str()); }; };
    auto text = [](std::string& into) { return [&into](const std::string& v) { into = v; }; };
    const std::map<std::string, std::function<void(const std::string&)>> setters = {
        {"--disc", text(o.disc)},
        {"--big", text(o.big)},
        {"--shim", text(o.shim)},
        {"--program", text(o.program)},
        {"--ffplay", text(o.ffplay)},
        {"--mpv", text(o.mpv)},
        {"--log", text(o.log)},
        {"--runs", count(o.runs)},
        {"--slow-runs", count(o.slowRuns)},
        {"--timeout", number(o.timeout)},
        {"--watch", number(o.watch)},
        {"--cost-clip", [&o](const std::string& v) { o.costClips.push_back(v); }},
        {"--cost-runs", count(o.costRuns)},
    };
    for (int i = 1; i < argc; ++i) {
        const auto setter = setters.find(argv[i]);
        if (setter == setters.end() || i + 1 >= argc) return false;
        setter->second(argv[++i]);
    }
    return !o.disc.empty() && !o.big.empty() && !o.shim.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: %s --disc DIR --big FILE --shim LIB [--program FILE] [--runs N] [--slow-runs N] "
                     "[--timeout S] [--watch S] [--ffplay PROGRAM] [--mpv PROGRAM] [--log FILE] "
                     "[--cost-clip WxH-LABEL=FILE ...] [--cost-runs N]\n",
                     argv[0]);
        return 2;
    }
    o.shim = fs::absolute(o.shim).string();
    VirtualScreen screen;
    if (!screen.ok()) {
        std::fprintf(stderr, "disc_bench: no X display to run on\n");
        return 1;
    }
    ScreenProbe probe(screen.name());
    if (!probe.ok()) {
        std::fprintf(stderr, "disc_bench: cannot open display %s\n", screen.name().c_str());
        return 1;
    }
    probe.watchTopLevel();
    char pattern[] = "/tmp/discmenu-disc-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::fprintf(stderr, "disc_bench: cannot make a temporary folder\n");
        return 1;
    }
    const fs::path root = pattern;
    std::remove(o.log.c_str());
    Bench bench(o, probe);

    const std::string sample = o.disc + "/velk.avi";
    std::printf("== First picture from a slow disc: discmenu, ffplay and mpv, same display ==\n");
    std::printf("drives: %s %.0f KB/s, %s %.0f KB/s, %.0f ms per seek; slowed by %s\n", cd1x.name,
                cd1x.bytesPerSecond / 1024, cd24x.name, cd24x.bytesPerSecond / 1024, cd1x.seekMs, o.shim.c_str());
    std::printf("intros: sample %s (%.0f KiB), large %s (%.1f MiB)\n", sample.c_str(),
                static_cast<double>(fs::file_size(sample)) / 1024, o.big.c_str(),
                static_cast<double>(fs::file_size(o.big)) / 1048576);
    std::printf("runs: %d at 24x, %d at 1x; a picture is waited for %.0f s at most\n\n", o.runs, o.slowRuns, o.timeout);

    struct Case {
        std::string title, intro;
        Drive drive;
    };
    const std::vector<Case> cases = {
        {"large intro, 24x", o.big, cd24x},
        {"large intro, 1x", o.big, cd1x},
        {"sample intro, 1x", sample, cd1x},
    };
    const Player players[] = {Player::discmenu, Player::ffplay, Player::mpv};
    std::vector<std::vector<Summary>> results;
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const Case& k = cases[c];
        const fs::path disc = makeDisc(root, "case" + std::to_string(c), o, k.intro, o.disc + "/discmenu");
        const bool watch = k.drive.bytesPerSecond > cd1x.bytesPerSecond;
        const int runs = watch ? o.runs : o.slowRuns;
        std::vector<std::vector<Run>> perPlayer(3);
        for (int i = 0; i < runs; ++i) {
            for (Player p : players) {
                perPlayer[static_cast<int>(p)].push_back(bench.play(p, disc, k.drive, watch, false));
                const Run& r = perPlayer[static_cast<int>(p)].back();
                std::printf(
                    "%-18s run %d %-8s first pixel %s, %s of the intro in %s reads, %s seeks%s%s\n", k.title.c_str(),
                    i + 1, nameOf(p),
                    r.gaveUp ? "none: the intro was given up on" : seconds(r.firstPixel, r.pictured, o.timeout).c_str(),
                    kib(r.bytesBefore).c_str(), whole(r.readsBefore).c_str(), whole(r.seeksBefore).c_str(),
                    r.tailBefore ? ", read its end" : "",
                    watch && r.pictured ? (", " + std::to_string(r.pictures) + " pictures in the next " +
                                           std::to_string(static_cast<int>(o.watch)) + " s")
                                              .c_str()
                                        : "");
                std::fflush(stdout);
            }
        }
        std::vector<Summary> row;
        for (auto& runsOf : perPlayer) row.push_back(summarise(runsOf));
        results.push_back(row);
    }

    // discmenu on the disc with the sample intro: its own file comes through page faults, which the
    // shim cannot slow, so the bytes the kernel read of it are measured and their disc time modelled.
    const fs::path ownDisc = makeDisc(root, "program", o, sample, o.program.empty() ? o.disc + "/discmenu" : o.program);
    std::vector<Run> ownRuns;
    for (int i = 0; i < o.slowRuns; ++i) ownRuns.push_back(bench.play(Player::discmenu, ownDisc, cd1x, false, true));
    const Summary own = summarise(ownRuns);
    const double programSeconds = own.programBytes / cd1x.bytesPerSecond + own.programRuns * cd1x.seekMs / 1000;
    const double programFirst = own.firstPixel + programSeconds;

    std::printf("\nMedians\n");
    std::printf("%-20s %-10s %12s %12s %12s %8s %8s %12s %9s\n", "case", "program", "window", "first pixel",
                "intro read", "reads", "seeks", "pictures/3s", "vs ffplay");
    for (std::size_t c = 0; c < cases.size(); ++c) {
        for (Player p : players) {
            const Summary& s = results[c][static_cast<int>(p)];
            const Summary& ff = results[c][static_cast<int>(Player::ffplay)];
            const Summary& mp = results[c][static_cast<int>(Player::mpv)];
            char pictures[16] = "-";
            if (!std::isnan(s.pictures) && cases[c].drive.bytesPerSecond > cd1x.bytesPerSecond)
                std::snprintf(pictures, sizeof pictures, "%.0f", s.pictures);
            std::printf("%-20s %-10s %12s %12s %12s %8s %8s %12s %9s%s\n", cases[c].title.c_str(), nameOf(p),
                        seconds(s.window, !std::isnan(s.window), o.timeout).c_str(),
                        s.gaveUp ? "gave up" : seconds(s.firstPixel, s.all, o.timeout).c_str(), kib(s.bytes).c_str(),
                        whole(s.reads).c_str(), whole(s.seeks).c_str(), pictures,
                        ff.all ? ratio(s.firstPixel, ff.firstPixel).c_str() : "-",
                        s.tail ? "  (read the intro's end first)" : "");
            if (p == Player::discmenu && mp.all)
                std::printf("%-20s %-10s %12s %12s %12s %8s %8s %12s vs mpv %s\n", "", "", "", "", "", "", "", "",
                            ratio(s.firstPixel, mp.firstPixel).c_str());
        }
    }
    const Summary& ffSmall = results[2][static_cast<int>(Player::ffplay)];
    const Summary& mpvSmall = results[2][static_cast<int>(Player::mpv)];
    std::printf("\nProgram on the 1x disc, sample intro (discmenu's file: %s, %.0f KiB)\n",
                (o.program.empty() ? o.disc + "/discmenu" : o.program).c_str(),
                static_cast<double>(fs::file_size(ownDisc / "discmenu")) / 1024);
    std::printf("  first pixel with the intro slowed, program from the page cache: %s\n",
                seconds(own.firstPixel, own.all, o.timeout).c_str());
    std::printf("  program bytes mapped in by then: %s in %.0f stretches -> %.2f s on a 1x disc\n",
                kib(own.programBytes).c_str(), own.programRuns, programSeconds);
    std::printf(
        "  modelled first pixel with the program on the disc: %s (ffplay from a fast disk %s: ratio %s; "
        "mpv %s: ratio %s)\n",
        seconds(programFirst, own.all, o.timeout).c_str(), seconds(ffSmall.firstPixel, ffSmall.all, o.timeout).c_str(),
        ratio(programFirst, ffSmall.firstPixel).c_str(), seconds(mpvSmall.firstPixel, mpvSmall.all, o.timeout).c_str(),
        ratio(programFirst, mpvSmall.firstPixel).c_str());
    std::printf(
        "\nDefinitions\n"
        "  first pixel: exec to the first non-black pixel of the program's window on the root window.\n"
        "  intro read: bytes of velk.avi the drive delivered before that moment, in whole pages: what the\n"
        "    programs read (through read/pread) or asked for ahead (posix_fadvise); a page is read once.\n"
        "  pictures/3s: distinct pictures seen in the 3 s after the first (24x only; 75 at 25 fps).\n"
        "  program on the disc: a preloaded library cannot slow page faults, so the pages of discmenu's file\n"
        "    the process has mapped in when its first picture shows (/proc/PID/pagemap) are charged at 1x\n"
        "    speed plus one seek per separate stretch of the file, and added to the first pixel measured\n"
        "    with the intro slowed. The kernel maps the cached neighbours of every page touched (fault-around,\n"
        "    64 KiB), so this is an upper bound; a drive's own read-ahead is not modelled.\n");
    // What playing costs, from the fast disk, with every player showing the picture at discmenu's size.
    if (!o.costClips.empty()) {
        const Drive fastDisk{"fast disk", 1e12, 0};
        std::printf(
            "\nPlaying cost from the fast disk: processor seconds per second of playing, over %.0f s after the "
            "first picture, each player's window the size discmenu shows the clip at (%d runs)\n",
            o.watch, o.costRuns);
        std::printf("%-22s %10s %10s %10s %10s %10s\n", "clip", "discmenu", "ffplay", "mpv", "vs ffplay", "vs mpv");
        for (std::size_t c = 0; c < o.costClips.size(); ++c) {
            const std::string& entry = o.costClips[c];
            const std::size_t split = entry.find('=');
            int width = 0, height = 0;
            if (split == std::string::npos || std::sscanf(entry.c_str(), "%dx%d", &width, &height) != 2) {
                std::printf("%-22s not understood (WxH-LABEL=FILE)\n", entry.c_str());
                continue;
            }
            const double scale = std::min({1.0, 793.0 / width, 582.0 / height});
            const Rect shown{0, 0, static_cast<int>(std::lround(width * scale)),
                             static_cast<int>(std::lround(height * scale))};
            const fs::path disc =
                makeDisc(root, "cost" + std::to_string(c), o, entry.substr(split + 1), o.disc + "/discmenu");
            double cost[3];
            for (Player p : players) {
                std::vector<double> values;
                for (int i = 0; i < o.costRuns; ++i) {
                    const Run r = bench.play(p, disc, fastDisk, false, false, shown);
                    if (!std::isnan(r.cpuPerSecond)) values.push_back(r.cpuPerSecond);
                }
                cost[static_cast<int>(p)] = values.empty() ? nan_ : median(values);
            }
            auto share = [](double v) {
                if (std::isnan(v)) return std::string("-");
                char text[16];
                std::snprintf(text, sizeof text, "%.2f", v);
                return std::string(text);
            };
            std::printf("%-22s %10s %10s %10s %10s %10s\n", entry.substr(0, split).c_str(), share(cost[0]).c_str(),
                        share(cost[1]).c_str(), share(cost[2]).c_str(), ratio(cost[0], cost[1]).c_str(),
                        ratio(cost[0], cost[2]).c_str());
            std::fflush(stdout);
        }
    }

    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}

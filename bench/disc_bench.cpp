// Disc benchmark: the first picture of an intro read from a slow optical disc, for discmenu, ffplay
// and mpv side by side. The disc is drive_model, a FUSE view of a disc folder mounted afresh for each
// run (so the system's cache starts cold), which delivers every read the kernel makes at the drive's
// pace: the programs' read() calls, the kernel's read-ahead, and for discmenu, which sits on the disc as
// it does on a real one, exec and the page faults of its own file. ffplay and mpv are on the fast disk,
// as installed players are.
//
//   disc_bench --disc DIR --big FILE --drive-model PROGRAM [--program FILE] [--runs N] [--slow-runs N]
//              [--timeout S] [--watch S] [--ffplay PROGRAM] [--mpv PROGRAM] [--log FILE]
//
// DIR holds discmenu, velk.avi and command.ini (the sample disc); FILE is a large intro; the program
// put on the disc is FILE of --program, or DIR's. Each case gets a disc folder of its own in a
// temporary folder. Figures are medians; a program that shows no picture within the timeout is reported
// as "> timeout".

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
    std::string disc, big, driveModel, program, log;  // log empty: one of logFileOr's
    std::string ffplay = "ffplay", mpv = "mpv";
    int runs = 3, slowRuns = 2;
    double timeout = 15;  // for a first picture from the slow drive
    double watch = 3;     // seconds of playback watched after the first picture at 24x
};

struct Drive {
    const char* name;
    double bytesPerSecond;
    double seekMs;
};
const Drive cd1x{"1x CD", 153600, 100};
const Drive cd24x{"24x CD", 3686400, 100};
const Drive fastDisk{"fast disk", 1e12, 0};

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
    double programBytes = nan_;  // of discmenu's own file, read from the disc before the first picture
    double programReads = nan_, programSeeks = nan_;
};

// What the drive delivered of one file up to `until` (monotonic seconds).
struct FileReads {
    double bytes = 0, reads = 0, seeks = 0;
    bool tail = false;  // a read in the file's last megabyte
};
FileReads countReads(const std::string& log, const std::string& name, double until, std::uintmax_t size) {
    std::ifstream in(log);
    std::string line;
    FileReads counted;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind, path;
        double t = 0;
        long long offset = 0, length = 0;
        int seek = 0;
        if (!(fields >> kind >> t >> offset >> length >> seek) || kind != "R") continue;
        std::getline(fields >> std::ws, path);
        if (path != name || t > until) continue;
        counted.bytes += static_cast<double>(length);
        counted.reads += 1;
        counted.seeks += seek;
        if (size > (1u << 20) && static_cast<std::uintmax_t>(offset + length) > size - (1u << 20)) counted.tail = true;
    }
    return counted;
}

// A disc folder mounted through drive_model for one run; unmounted, with its cache, when it goes.
class MountedDisc {
public:
    MountedDisc(const std::string& model, const fs::path& folder, const fs::path& mountPoint, const Drive& drive,
                const std::string& log, const std::string& diagnostics)
        : mountPoint_(mountPoint) {
        fs::create_directories(mountPoint);
        struct stat outside {};
        stat(mountPoint.parent_path().c_str(), &outside);
        pid_ = spawn({model, folder.string(), mountPoint.string(), std::to_string(drive.bytesPerSecond),
                      std::to_string(drive.seekMs), log},
                     diagnostics);
        for (int i = 0; pid_ > 0 && i < 500 && !reap(pid_); ++i) {
            struct stat inside {};
            if (stat(mountPoint.c_str(), &inside) == 0 && inside.st_dev != outside.st_dev) {
                mounted_ = true;
                break;
            }
            sleepFor(0.01);
        }
    }
    ~MountedDisc() {
        if (pid_ <= 0) return;
        if (mounted_) {
            const pid_t unmount = spawn({"fusermount3", "-u", "-z", mountPoint_.string()}, "/dev/null");
            for (int i = 0; unmount > 0 && i < 500 && !reap(unmount); ++i) sleepFor(0.01);
        }
        for (int i = 0; i < 500 && !reap(pid_); ++i) sleepFor(0.01);
        if (!reap(pid_)) killAndReap(pid_);
    }
    MountedDisc(const MountedDisc&) = delete;
    MountedDisc& operator=(const MountedDisc&) = delete;

    bool mounted() const { return mounted_; }

private:
    fs::path mountPoint_;
    pid_t pid_ = -1;
    bool mounted_ = false;
};

class Bench {
public:
    Bench(const Options& o, ScreenProbe& probe) : o_(o), probe_(probe) {}

    Run play(Player player, const fs::path& disc, const Drive& drive, bool watchAfter) {
        Run run;
        // From a slow drive the players read the disc through a fresh mount; from the fast disk, the folder.
        const bool slow = drive.bytesPerSecond < fastDisk.bytesPerSecond;
        const fs::path mountPoint = disc.parent_path() / (disc.filename().string() + "-drive");
        const std::string driveLog = disc.parent_path() / (disc.filename().string() + "-reads.log");
        std::optional<MountedDisc> mount;
        if (slow) {
            mount.emplace(o_.driveModel, disc, mountPoint, drive, driveLog, o_.log);
            if (!mount->mounted()) {
                std::fprintf(stderr, "disc_bench: %s could not mount %s\n", o_.driveModel.c_str(), disc.c_str());
                return run;
            }
        }
        const fs::path from = slow ? mountPoint : disc;
        const std::string clip = (from / "velk.avi").string();
        std::vector<std::string> argv;
        if (player == Player::discmenu)
            argv = {(from / "discmenu").string()};
        else if (player == Player::ffplay)
            argv = {o_.ffplay, "-noborder", "-loglevel", "quiet", clip};
        else
            argv = {o_.mpv, "--no-config", "--no-border", "--really-quiet", "--keep-open=no", clip};

        while (probe_.nextEvent()) {
        }
        const double t0 = now();
        const pid_t pid = spawn(argv, o_.log);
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
                    if (slow) {
                        const FileReads intro =
                            countReads(driveLog, "velk.avi", t0 + t, fs::file_size(disc / "velk.avi"));
                        run.bytesBefore = intro.bytes, run.readsBefore = intro.reads, run.seeksBefore = intro.seeks;
                        run.tailBefore = intro.tail;
                        const FileReads program = countReads(driveLog, "discmenu", t0 + t, 0);
                        if (player == Player::discmenu)
                            run.programBytes = program.bytes, run.programReads = program.reads,
                            run.programSeeks = program.seeks;
                    }
                    run.pictures = 1;
                    lastHash = hash;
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
    double programBytes = nan_, programReads = nan_, programSeeks = nan_;
    bool all = true;  // every run showed a picture
    bool tail = false;
    bool gaveUp = false;  // some run showed the menu instead of the intro
};

Summary summarise(const std::vector<Run>& runs) {
    Summary s;
    std::vector<double> first, window, bytes, reads, seeks, pictures, program, programReads, programSeeks;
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
        programReads.push_back(r.programReads);
        programSeeks.push_back(r.programSeeks);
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
    s.programReads = med(programReads);
    s.programSeeks = med(programSeeks);
    return s;
}

// A disc folder of its own for one case: the intro, and discmenu with its command.ini beside it.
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
        {"--disc", text(o.disc)},         {"--big", text(o.big)},       {"--drive-model", text(o.driveModel)},
        {"--program", text(o.program)},   {"--ffplay", text(o.ffplay)}, {"--mpv", text(o.mpv)},
        {"--log", text(o.log)},           {"--runs", count(o.runs)},    {"--slow-runs", count(o.slowRuns)},
        {"--timeout", number(o.timeout)}, {"--watch", number(o.watch)},
    };
    for (int i = 1; i < argc; ++i) {
        const auto setter = setters.find(argv[i]);
        if (setter == setters.end() || i + 1 >= argc) return false;
        setter->second(argv[++i]);
    }
    return !o.disc.empty() && !o.big.empty() && !o.driveModel.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(
            stderr,
            "usage: %s --disc DIR --big FILE --drive-model PROGRAM [--program FILE] [--runs N] [--slow-runs N] "
            "[--timeout S] [--watch S] [--ffplay PROGRAM] [--mpv PROGRAM] [--log FILE]\n",
            argv[0]);
        return 2;
    }
    o.driveModel = fs::absolute(o.driveModel).string();
    o.log = logFileOr(o.log, "disc_bench");
    if (o.log.empty()) return 1;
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
    const std::string program = o.program.empty() ? o.disc + "/discmenu" : o.program;
    std::printf("drives: %s %.0f KB/s, %s %.0f KB/s, %.0f ms per seek; modelled by %s\n", cd1x.name,
                cd1x.bytesPerSecond / 1024, cd24x.name, cd24x.bytesPerSecond / 1024, cd1x.seekMs, o.driveModel.c_str());
    std::printf("discmenu on the disc: %s (%.0f KiB)\n", program.c_str(),
                static_cast<double>(fs::file_size(program)) / 1024);
    std::printf("intros: sample %s (%.0f KiB), large %s (%.1f MiB)\n", sample.c_str(),
                static_cast<double>(fs::file_size(sample)) / 1024, o.big.c_str(),
                static_cast<double>(fs::file_size(o.big)) / 1048576);
    std::printf("runs: %d at 24x, %d at 1x; a picture is waited for %.0f s at most; programs' output in %s\n\n", o.runs,
                o.slowRuns, o.timeout, o.log.c_str());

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
        const fs::path disc = makeDisc(root, "case" + std::to_string(c), o, k.intro, program);
        const bool watch = k.drive.bytesPerSecond > cd1x.bytesPerSecond;
        const int runs = watch ? o.runs : o.slowRuns;
        std::vector<std::vector<Run>> perPlayer(3);
        for (int i = 0; i < runs; ++i) {
            for (Player p : players) {
                perPlayer[static_cast<int>(p)].push_back(bench.play(p, disc, k.drive, watch));
                const Run& r = perPlayer[static_cast<int>(p)].back();
                std::printf(
                    "%-18s run %d %-8s first pixel %s, %s of the intro in %s reads, %s seeks%s%s%s\n", k.title.c_str(),
                    i + 1, nameOf(p),
                    r.gaveUp ? "none: the intro was given up on" : seconds(r.firstPixel, r.pictured, o.timeout).c_str(),
                    kib(r.bytesBefore).c_str(), whole(r.readsBefore).c_str(), whole(r.seeksBefore).c_str(),
                    r.tailBefore ? ", read its end" : "",
                    p == Player::discmenu && r.pictured
                        ? (", its own file " + kib(r.programBytes) + " in " + whole(r.programReads) + " reads, " +
                           whole(r.programSeeks) + " seeks")
                              .c_str()
                        : "",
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
    std::printf("\nProgram on the disc: discmenu's own file, read from the drive before its first picture (medians)\n");
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const Summary& s = results[c][static_cast<int>(Player::discmenu)];
        std::printf("  %-20s %s in %s reads, %s seeks\n", cases[c].title.c_str(), kib(s.programBytes).c_str(),
                    whole(s.programReads).c_str(), whole(s.programSeeks).c_str());
    }
    std::printf(
        "\nDefinitions\n"
        "  first pixel: exec to the first non-black pixel of the program's window on the root window. discmenu\n"
        "    is started from the disc, so its first pixel includes reading its own file from the drive; ffplay\n"
        "    and mpv are started from the fast disk and read only the intro from the drive.\n"
        "  the drive: a FUSE file system mounted afresh for each run (the system's cache starts cold) that\n"
        "    delivers each request the kernel sends it (read(), read-ahead, exec and page faults of mapped\n"
        "    files) at the drive's rate, one request at a time, with a seek before any request that does not\n"
        "    start where the last one ended.\n"
        "  intro read: bytes of velk.avi the drive delivered before the first pixel; reads and seeks are\n"
        "    the drive's requests, as the kernel sent them.\n"
        "  pictures/3s: distinct pictures seen in the 3 s after the first (24x only; 75 at 25 fps).\n");

    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}

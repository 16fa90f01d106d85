// Peak memory with a hostile menu file: a copy of a branded disc whose discmenu.menu holds a background
// that declares 30000 x 30000 pixels (a few hundred bytes of JPEG header), beside the branded disc's own.
// The program runs on the X display for long enough to play its intro and show the menu, or the error
// box the hostile file gives; `discmenu-kit check` runs on each disc to its end. Each one's peak
// resident memory is printed, and the hostile disc's against the good one's. It reports, and fails on
// no figure.
//
//   menu_memory_bench --good DISC --hostile FOLDER --kit discmenu-kit [--seconds 8] [--log FILE]
//
// FOLDER is made from DISC (a copy with the hostile menu file written into it) and left for a look.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/process_probe.h"
#include "common/menu_file.h"
#include "tests/unit/picture_fixtures.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytesOf(std::span<const std::uint8_t> span) { return {span.begin(), span.end()}; }

// The good menu's contents with the background replaced by the hostile one.
bool writeHostileMenu(const fs::path& good, const fs::path& hostile, std::string& why) {
    std::ifstream in(good / menufile::fileName, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        const menufile::MenuFile menu = menufile::MenuFile::parse(bytes);
        menufile::MenuContents contents;
        contents.background = fixture::jpeg({.width = 30000, .height = 30000});
        for (int n = 1; n <= 10; ++n) {
            contents.buttons[n - 1] = bytesOf(menu.picture(menufile::buttonItem(n)));
            contents.buttons2x[n - 1] = bytesOf(menu.picture(menufile::doubledItem(menufile::buttonItem(n))));
        }
        contents.icon = bytesOf(menu.picture(menufile::Item::icon));
        contents.homePage = menu.homePage();
        contents.educationSite = menu.educationSite();
        contents.caption = menu.caption();
        contents.programVersion = menu.programVersion();
        const std::vector<std::uint8_t> file = menufile::write(contents);
        std::ofstream(hostile / menufile::fileName, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        return true;
    } catch (const std::exception& e) {
        why = e.what();
        return false;
    }
}

// The program's peak resident memory over `seconds` (VmHWM just before it is stopped), in KiB.
double programPeak(const fs::path& disc, double seconds, const std::string& log) {
    const pid_t pid = bench::spawn({(disc / "discmenu").string()}, log);
    if (pid < 0) return -1;
    bench::sleepFor(seconds);
    const std::optional<long> peak = bench::statusKiB(pid, "VmHWM");
    const bench::Exit exit = bench::killAndReap(pid);
    return static_cast<double>(peak ? *peak : exit.maxRssKiB());
}

// The kit's peak resident memory checking the disc, in KiB.
double kitPeak(const std::string& kit, const fs::path& disc, const std::string& log) {
    const pid_t pid = bench::spawn({kit, "check", disc.string()}, log);
    if (pid < 0) return -1;
    const std::optional<bench::Exit> exit = bench::waitFor(pid, 120);
    return exit ? static_cast<double>(exit->maxRssKiB()) : static_cast<double>(bench::killAndReap(pid).maxRssKiB());
}

void row(const char* what, double good, double hostile) {
    std::printf("%-32s %10.1f MiB %10.1f MiB %+10.1f MiB\n", what, good / 1024, hostile / 1024,
                (hostile - good) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    fs::path good, hostile;
    std::string kit, log;
    double seconds = 8;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--good")
            good = value;
        else if (name == "--hostile")
            hostile = value;
        else if (name == "--kit")
            kit = value;
        else if (name == "--seconds")
            seconds = std::stod(value);
        else if (name == "--log")
            log = value;
    }
    if (good.empty() || hostile.empty() || kit.empty()) {
        std::cerr
            << "usage: menu_memory_bench --good DISC --hostile FOLDER --kit discmenu-kit [--seconds 8] [--log FILE]\n";
        return 2;
    }
    log = bench::logFileOr(log, "menu_memory_bench");
    if (log.empty()) return 1;
    std::error_code error;
    fs::remove_all(hostile, error);
    fs::copy(good, hostile, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    std::string why;
    if (error || !writeHostileMenu(good, hostile, why)) {
        std::cerr << "cannot make the hostile disc " << hostile << ": " << (error ? error.message() : why) << '\n';
        return 1;
    }
    std::printf("programs' output in %s\n", log.c_str());
    std::printf("%-32s %14s %14s %14s\n", "peak resident memory", "good menu", "30000x30000", "difference");
    row("discmenu", programPeak(good, seconds, log), programPeak(hostile, seconds, log));
    row("discmenu-kit check", kitPeak(kit, good, log), kitPeak(kit, hostile, log));
    return 0;
}

// The program started under a limit of the process's own, as `ulimit` sets one: where the limit stops the program's
// code from loading, the intro, or the display, standard error names the limit and its value, so that whoever set it
// knows what to raise. Each limit is tried over a range of values, from where the system cannot even load the
// launcher to where the program runs as usual: what each value stops depends on the machine's libraries.
#include <string>
#include <vector>

#include "e2e_test.h"
#include "image.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// How a start under a limit went, judged by what reaches the screen.
enum class Outcome {
    ended,             // no window, and the program ended
    introPlayed,       // the intro window showed the clip's pictures
    menuWithoutIntro,  // the menu came with no picture of the intro before it
    other,             // the error box, or a program still starting after the wait
};

class ResourceLimitTest : public E2eTest {
protected:
    // Starts the program with `limit` given to prlimit and watches it until its outcome shows; returns that and
    // what it wrote to standard error.
    std::pair<Outcome, std::string> startUnder(const std::string& limit) {
        const std::size_t written = disc.programOutput().size();
        program = disc.start(Disc::StartOptions{.limits = {limit}});
        Outcome outcome = Outcome::other;
        waitUntil(
            [&] {
                if (introShowsPictures()) return outcome = Outcome::introPlayed, true;
                if (!noneViewable(menuTitle)) return outcome = Outcome::menuWithoutIntro, true;
                if (!noneViewable(errorTitle)) return true;
                if (!program->running()) return outcome = Outcome::ended, true;
                return false;
            },
            15s);
        program.reset();
        return {outcome, disc.programOutput().substr(written)};
    }

private:
    bool introShowsPictures() {
        for (WindowId intro : display->windowsTitled(introTitle, program->pid())) {
            if (!display->viewable(intro)) continue;
            const std::optional<Image> shot = display->capture(intro);
            if (shot && litBounds(*shot, {0, 0, shot->width, shot->height})) return true;
        }
        return false;
    }
};

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Below about 20 MiB the system's loader cannot map the launcher's own libraries; a little above, the launcher runs
// but cannot load the program's code; higher, the program runs but FFmpeg's libraries or the player's threads find
// no room, and the menu comes without the intro; higher still the intro plays.
TEST_F(ResourceLimitTest, AnAddressSpaceLimitThatStopsTheProgramOrItsIntroIsNamed) {
    disc.putClip(E2E_SAMPLE_CLIP);
    disc.putCommandIni("explorer\r\n");
    std::vector<int> mebibytes;
    for (int m = 18; m <= 40; ++m) mebibytes.push_back(m);
    for (int m = 48; m <= 1024; m += m / 4) mebibytes.push_back(m);
    bool launcherNamedIt = false, introNamedIt = false, introPlayed = false;
    for (int m : mebibytes) {
        const std::string kibibytes = std::to_string(m * 1024);
        const auto [outcome, output] = startUnder("--as=" + std::to_string(m * 1024 * 1024));
        if (outcome == Outcome::introPlayed) {
            introPlayed = true;
            break;
        }
        // The launcher's libraries not mapped: the system's loader speaks, before any code of the program runs.
        if (holds(output, "error while loading shared libraries")) continue;
        const std::string named =
            "the program's address space is limited to " + std::to_string(m) + " MiB (ulimit -v " + kibibytes + ")";
        const bool launcherStopped = holds(output, "cannot start: its code cannot be loaded");
        const bool introStopped = holds(output, "the intro is skipped") || holds(output, "the intro cannot be played");
        if (launcherStopped || introStopped || outcome == Outcome::menuWithoutIntro) {
            EXPECT_TRUE(holds(output, named))
                << "under ulimit -v " << kibibytes << " standard error does not name the limit:\n"
                << output;
        }
        launcherNamedIt = launcherNamedIt || (launcherStopped && holds(output, named));
        introNamedIt = introNamedIt || (outcome == Outcome::menuWithoutIntro && holds(output, named));
    }
    EXPECT_TRUE(introPlayed) << "the intro never played, even with 1 GiB of address space";
    EXPECT_TRUE(launcherNamedIt) << "no limit tried stopped the launcher from loading the program's code, named";
    EXPECT_TRUE(introNamedIt) << "no limit tried brought the menu without the intro, named";
}

// The display's connection wants descriptors of its own; with too few the window system cannot start.
TEST_F(ResourceLimitTest, ADescriptorLimitThatStopsTheDisplayIsNamed) {
    disc.putClip(E2E_SAMPLE_CLIP);
    disc.putCommandIni("explorer\r\n");
    bool displayNamedIt = false;
    for (int files = 4; files <= 24; ++files) {
        const std::string count = std::to_string(files);
        const auto [outcome, output] = startUnder("--nofile=" + count);
        if (!holds(output, "cannot open the display")) {
            // Once the display opens, more descriptors only take the program further.
            if (outcome != Outcome::ended) break;
            continue;
        }
        const std::string named = "too many open files: the limit is " + count + " (ulimit -n " + count + ")";
        EXPECT_TRUE(holds(output, named)) << "under ulimit -n " << count << " standard error does not name the limit:\n"
                                          << output;
        displayNamedIt = displayNamedIt || holds(output, named);
    }
    EXPECT_TRUE(displayNamedIt) << "no descriptor limit tried stopped the display, named";
}

}  // namespace
}  // namespace e2e

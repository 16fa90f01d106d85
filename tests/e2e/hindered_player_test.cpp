// The intro's player hindered by the machine: a thread that cannot start, a module whose loading hangs, a system
// that refuses executable memory files. The reader always reaches the menu, and the program neither aborts nor ends.
#include <sys/wait.h>

#include <map>
#include <string>

#include "e2e_test.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Generous bound for the menu once the intro has been given up: the player gives up after a few seconds.
constexpr auto menuAfterGivingUp = 15s;

struct HindranceCase {
    const char* name;
    std::map<std::string, std::string> env;
    const char* shimSays;  // what the shim writes when it hinders the program
};

void PrintTo(const HindranceCase& c, std::ostream* out) { *out << c.name; }

class HinderedPlayerTest : public E2eTest, public ::testing::WithParamInterface<HindranceCase> {};

TEST_P(HinderedPlayerTest, TheMenuComesAndTheProgramRunsOn) {
    const HindranceCase& c = GetParam();
    disc.putClip(E2E_SAMPLE_CLIP);
    disc.putCommandIni("explorer\r\n");
    program = disc.start({.env = c.env});
    ASSERT_TRUE(waitForViewable(menuTitle, menuAfterGivingUp)) << "no menu; " << describeStatus(program->waitExit(0ms));
    EXPECT_TRUE(noneViewable(errorTitle)) << "an error box came up";
    EXPECT_TRUE(program->running()) << describeStatus(program->waitExit(0ms));
    // The hindrance really happened: a shim that no longer meets the program would leave nothing to survive.
    EXPECT_TRUE(waitUntil([&] { return disc.programOutput().find(c.shimSays) != std::string::npos; }))
        << "the shim hindered nothing; standard error: " << disc.programOutput();
}

constexpr const char* threadFailed = "thread_failure_shim: failed the start of";
constexpr const char* loadingDelayed = "module_load_shim: delaying the module's loading";

std::map<std::string, std::string> failingThread(const std::string& part, int at) {
    return {{"LD_PRELOAD", E2E_THREAD_FAILURE_SHIM},
            {"DISCMENU_FAIL_THREAD", part},
            {"DISCMENU_FAIL_THREAD_AT", std::to_string(at)}};
}

const std::map<std::string, std::string> hangingModule{{"LD_PRELOAD", E2E_MODULE_LOAD_SHIM},
                                                       {"DISCMENU_MODULE_DELAY", "hang"}};

INSTANTIATE_TEST_SUITE_P(
    Hindrances, HinderedPlayerTest,
    ::testing::Values(HindranceCase{"PlaybacksFirstThread", failingThread("12ReadyThreadsC", 1), threadFailed},
                      HindranceCase{"PlaybacksSecondThread", failingThread("12ReadyThreadsC", 2), threadFailed},
                      HindranceCase{"ModuleLoadersThread", failingThread("ReaderModuleLoader", 1), threadFailed},
                      HindranceCase{"QuitSignalWatchersThread", failingThread("QuitSignals", 1), threadFailed},
                      HindranceCase{"MenuPicturesDecodingThread", failingThread("PicturePrefetch", 1), threadFailed},
                      HindranceCase{"ModuleLoadingHangs", hangingModule, loadingDelayed}),
    [](const ::testing::TestParamInfo<HindranceCase>& info) { return std::string(info.param.name); });

// A missing clip is known at once: the menu does not wait for a module that hangs, and the program ends as it should.
TEST_F(E2eTest, AMissingClipDoesNotWaitForTheModule) {
    disc.putCommandIni("explorer\r\n");
    program = disc.start({.env = hangingModule});
    // Sooner than the first picture's limit.
    const std::optional<WindowId> menu = waitForViewable(menuTitle, 3s);
    ASSERT_TRUE(menu) << "the menu waited for the module";
    EXPECT_TRUE(program->running()) << describeStatus(program->waitExit(0ms));
    display->askToClose(*menu);
    const std::optional<int> status = program->waitExit(10s);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(status);
}

// Where the system refuses executable memory files the module is loaded from a private file instead; where that is
// refused too, the menu comes as on a machine without FFmpeg, and standard error says why.
TEST_F(E2eTest, RefusedMemoryFilesFallBackToAPrivateFileOrSayWhy) {
    disc.putClip(E2E_SAMPLE_CLIP);
    disc.putCommandIni("explorer\r\n");
    program = disc.start({.env = {{"LD_PRELOAD", E2E_MODULE_LOAD_SHIM}, {"DISCMENU_REFUSE", "memfd"}}});
    const std::optional<WindowId> intro = waitForViewable(introTitle);
    ASSERT_TRUE(intro);
    EXPECT_TRUE(waitUntil([&] {
        return disc.programOutput().find("module_load_shim: refused memfd") != std::string::npos;
    })) << "memory files were not refused; standard error: "
        << disc.programOutput();
    EXPECT_TRUE(waitUntil([&] {
        const std::optional<Image> shot = display->capture(*intro);
        return shot && litBounds(*shot, {0, 0, shot->width, shot->height});
    })) << "the intro never showed a picture; "
        << disc.programOutput();
    program->kill();

    program = disc.start({.env = {{"LD_PRELOAD", E2E_MODULE_LOAD_SHIM}, {"DISCMENU_REFUSE", "memfd,tmpfile"}}});
    ASSERT_TRUE(waitForViewable(menuTitle, menuAfterGivingUp));
    EXPECT_TRUE(waitUntil([&] { return disc.programOutput().find("player cannot be loaded") != std::string::npos; }))
        << "standard error: " << disc.programOutput();
}

// The program's own code is carried as a module too, and the same refusals can leave no file to load it from: the
// program then says why and ends with failure, instead of running on with nothing on the screen. (It also asks the
// desktop for a message box, which this X server, with neither core fonts nor zenity, cannot show.)
TEST_F(E2eTest, WhereItsOwnCodeCannotBeLoadedTheProgramSaysWhyAndEnds) {
    disc.putClip(E2E_SAMPLE_CLIP);
    disc.putCommandIni("explorer\r\n");
    program = disc.start({.env = {{"LD_PRELOAD", E2E_MODULE_LOAD_SHIM},
                                  {"DISCMENU_REFUSE", "memfd,tmpfile"},
                                  {"DISCMENU_HINDER", "program"}}});
    // Where the desktop can show one (SDL draws it with the X server's core fonts, or hands it to
    // zenity), the message box waits for the reader, who closes it; then the program ends.
    std::optional<int> status;
    const auto box = [&] { return !noneViewable(errorTitle); };
    waitUntil([&] { return (status = program->waitExit(0ms)) || box(); }, 10s);
    if (!status && box()) {
        for (WindowId window : display->windowsTitled(errorTitle, program->pid())) display->askToClose(window);
        status = program->waitExit(10s);
    }
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << describeStatus(status);
    const std::string output = disc.programOutput();
    EXPECT_NE(output.find("module_load_shim: refused tmpfile"), std::string::npos) << output;
    EXPECT_NE(output.find(" cannot start: its code cannot be loaded"), std::string::npos) << output;
    EXPECT_TRUE(noneViewable(introTitle));
}

}  // namespace
}  // namespace e2e

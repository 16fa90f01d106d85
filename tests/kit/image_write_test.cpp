// discmenu-kit image while xorriso writes: an xorriso that fails, one that is stopped by a signal
// the kit gets, and another run that takes the output's name first. The output is always one whole
// image, the old one or the new one, and nothing the kit made is left behind: no unfinished file
// beside the output, no staging folder in $TMPDIR, no xorriso still running.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/kit/kit_fixture.h"

extern char** environ;

namespace kit_test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::ranges::sort(names);
    return names;
}

bool running(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH); }

// Starts the command, waits until `started` exists, sends `signal` to the command and returns how
// it ended, as waitpid tells it.
int runAndSignal(const std::vector<std::string>& argv, const fs::path& started, int signal) {
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    pid_t child = 0;
    const int failed = ::posix_spawn(&child, argv[0].c_str(), &actions, nullptr, arguments.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return -1;
    int status = 0;
    while (!fs::exists(started) && ::waitpid(child, &status, WNOHANG) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(child, signal);
    ::waitpid(child, &status, 0);
    return status;
}

struct WriteCase {
    const char* name;
    const char* xorrisoEnds;  // the stand-in xorriso's last line, after it has written part of an image
    bool oldImage;            // whether an image is there already, replaced with --force
    int signal;               // sent to the kit once xorriso runs; 0: none
    const char* message;      // what the kit says, when it is not stopped by a signal
    const char* outputAfter;  // what the output holds afterwards; null: nothing is there
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

constexpr const char* oldImage = "the old, whole image";

const WriteCase writeCases[] = {
    {"FailingXorrisoKeepsTheOldImage", "echo 'FAILURE : Image size exceeds free space on media'; exit 5", true, 0,
     "xorriso failed with status 5", oldImage},
    {"InterruptKeepsTheOldImage", "exec sleep 60", true, SIGINT, nullptr, oldImage},
    {"TerminateLeavesNoImage", "exec sleep 60", false, SIGTERM, nullptr, nullptr},
    {"HangupKeepsTheOldImage", "exec sleep 60", true, SIGHUP, nullptr, oldImage},
    // Another run makes the same new output while this one writes: the first to finish keeps it.
    {"AnotherRunTakesTheNameFirst", "printf 'the other run' > \"$OTHER_RUN_OUTPUT\"; exit 0", false, 0,
     "exists; give --force to replace it", "the other run"},
};

class ImageWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(ImageWrite, LeavesOneWholeImageAndNothingElse) {
    const WriteCase& c = GetParam();
    const DiscFolder disc;
    disc.makeGood();
    const fs::path bin = disc.root() / "bin";
    const fs::path temporary = disc.root() / "tmp";
    const fs::path outputs = disc.root() / "out";
    const fs::path output = outputs / "disc.iso";
    const fs::path pidFile = disc.root() / "xorriso.pid";
    for (const fs::path& folder : {bin, temporary, outputs}) fs::create_directories(folder);
    std::ofstream(bin / "xorriso") << "#!/bin/sh\n"
                                      "for argument; do\n"
                                      "  [ \"$previous\" = -outdev ] && out=\"${argument#stdio:}\"\n"
                                      "  previous=\"$argument\"\n"
                                      "done\n"
                                      "printf 'part of an image' > \"$out\"\n"
                                      "echo $$ > \"$0.pid\" && mv \"$0.pid\" '"
                                   << pidFile.string() << "'\n"
                                   << c.xorrisoEnds << '\n';
    fs::permissions(bin / "xorriso", fs::perms::owner_all);
    if (c.oldImage) std::ofstream(output) << oldImage;

    std::vector<std::string> arguments{"image", disc.folder().string(), "-o", output.string()};
    if (c.oldImage) arguments.push_back("--force");
    const std::vector<std::string> environment{"PATH=" + bin.string() + ":/usr/bin:/bin",
                                               "TMPDIR=" + temporary.string(), "OTHER_RUN_OUTPUT=" + output.string()};
    if (c.signal != 0) {
        const int status = runAndSignal(kitCommand(arguments, environment), pidFile, c.signal);
        EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == c.signal) ||
                    (WIFEXITED(status) && WEXITSTATUS(status) == 128 + c.signal))
            << "status " << status;
    } else {
        const KitRun result = runKit(arguments, environment);
        EXPECT_EQ(result.status, 2) << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    }

    const pid_t xorriso = std::atoi(readAll(pidFile).c_str());
    EXPECT_GT(xorriso, 0);
    EXPECT_FALSE(running(xorriso)) << "xorriso still runs";
    if (running(xorriso)) ::kill(xorriso, SIGKILL);
    if (c.outputAfter) {
        EXPECT_EQ(readAll(output), c.outputAfter);
        EXPECT_EQ(entries(outputs), std::vector<std::string>{"disc.iso"});
    } else {
        EXPECT_EQ(entries(outputs), std::vector<std::string>{});
    }
    EXPECT_EQ(entries(temporary), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Writes, ImageWrite, testing::ValuesIn(writeCases),
                         [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kit_test

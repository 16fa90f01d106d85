// An intro that cannot be read to its end, because the read blocks (a scratched disc, a dead network share; a named
// pipe stands in for them) or because its pictures stop coming, never stands between the reader and the menu, and
// the program still ends promptly when it is told to.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "clips.h"
#include "e2e_test.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Generous bound for the menu after the intro has stalled: the player gives up after a few seconds.
constexpr auto menuAfterAStall = 15s;
// Generous bound for ending after a signal.
constexpr auto endsPromptly = 10s;

// velk.avi as a named pipe. With `writer`, the test holds the pipe's write end open after writing `head`, so the
// program's next read blocks in the kernel; without, nobody ever opens it for writing.
class PipeIntro {
public:
    PipeIntro(const Disc& disc, bool writer, const std::string& head = {}) {
        const std::string path = disc.onDisc("velk.avi");
        made_ = ::mkfifo(path.c_str(), 0600) == 0;
        if (!made_ || !writer) return;
        // Read and write, so that opening does not wait for the program; non-blocking, so that writing cannot hang.
        writer_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        made_ = writer_ >= 0;
        if (writer_ >= 0 && !head.empty()) made_ = ::write(writer_, head.data(), head.size()) > 0;
    }
    ~PipeIntro() {
        if (writer_ >= 0) ::close(writer_);
    }
    bool made() const { return made_; }

private:
    bool made_ = false;
    int writer_ = -1;
};

class StalledIntroTest : public E2eTest {
protected:
    void expectMenuAfterAStall(std::chrono::seconds limit = menuAfterAStall) {
        disc.putCommandIni("explorer\r\n");
        startProgram();
        ASSERT_TRUE(waitForViewable(menuTitle, limit)) << "no menu after the intro stalled";
        EXPECT_TRUE(waitUntil([&] { return noneViewable(introTitle); })) << "the intro stays up beside the menu";
        EXPECT_TRUE(noneViewable(errorTitle)) << "an error box came up";
        EXPECT_TRUE(program->running()) << describeStatus(program->waitExit(0ms));
    }
};

TEST_F(StalledIntroTest, MenuComesWhenThePipeHasNoWriter) {
    PipeIntro pipe(disc, false);
    ASSERT_TRUE(pipe.made());
    expectMenuAfterAStall();
}

TEST_F(StalledIntroTest, MenuComesWhenTheReadBlocksAfterTheHeader) {
    PipeIntro pipe(disc, true, headOfSampleClip());
    ASSERT_TRUE(pipe.made());
    expectMenuAfterAStall();
}

TEST_F(StalledIntroTest, MenuComesWhenThePicturesTimesJumpAnHour) {
    // Two seconds of pictures, the second stamped an hour after the first, in a container with free timestamps.
    const std::string clip = (disc.folder() / "jump.mkv").string();
    const ToolResult made = runTool({E2E_FFMPEG,
                                     "-hide_banner",
                                     "-loglevel",
                                     "error",
                                     "-y",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "color=c=0xC04040:s=320x240:r=25:d=2",
                                     "-vf",
                                     "setpts=N/25/TB+gte(N\\,25)*3600/TB",
                                     "-fps_mode",
                                     "passthrough",
                                     "-c:v",
                                     "mjpeg",
                                     "-q:v",
                                     "3",
                                     "-f",
                                     "matroska",
                                     clip});
    ASSERT_TRUE(made.ok()) << made.output;
    std::filesystem::rename(clip, disc.onDisc("velk.avi"));
    // The player waits for a picture it holds for up to half a minute, as a slideshow without sound needs.
    expectMenuAfterAStall(menuAfterAStall + 30s);
}

enum class Moment { introBlockedInARead, menu };

struct SignalCase {
    const char* name;
    int signal;
    Moment moment;
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class EndingSignalTest : public StalledIntroTest, public ::testing::WithParamInterface<SignalCase> {};

// The program ends by itself, in order, rather than being killed by the signal or hanging on the blocked read.
TEST_P(EndingSignalTest, EndsTheProgramPromptly) {
    const SignalCase& c = GetParam();
    std::optional<PipeIntro> pipe;
    if (c.moment == Moment::introBlockedInARead) {
        pipe.emplace(disc, true, headOfSampleClip());
        ASSERT_TRUE(pipe->made());
        disc.putCommandIni("explorer\r\n");
        startProgram();
        ASSERT_TRUE(waitForViewable(introTitle)) << "the intro never appeared";
    } else {
        ASSERT_TRUE(startAtMenu());
    }
    ASSERT_EQ(::kill(program->pid(), c.signal), 0);
    const std::optional<int> status = program->waitExit(endsPromptly);
    ASSERT_TRUE(status) << "still running after the signal";
    EXPECT_TRUE(WIFEXITED(*status)) << describeStatus(status);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest,
                         ::testing::Values(SignalCase{"TermDuringABlockedIntro", SIGTERM, Moment::introBlockedInARead},
                                           SignalCase{"IntDuringABlockedIntro", SIGINT, Moment::introBlockedInARead},
                                           SignalCase{"HupDuringABlockedIntro", SIGHUP, Moment::introBlockedInARead},
                                           SignalCase{"TermOnTheMenu", SIGTERM, Moment::menu},
                                           SignalCase{"IntOnTheMenu", SIGINT, Moment::menu},
                                           SignalCase{"HupOnTheMenu", SIGHUP, Moment::menu}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e

// What the Windows program's menu starts under Wine: each button and a key. Programs on the disc
// are copies of the Windows recorder, which records its module path and its command line whole;
// web pages go through the shell to Wine's browser bridge, which hands them to xdg-open on the
// Unix PATH, where the Linux recorder waits.
#include <sys/wait.h>

#include "e2e_test.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// A folder with blanks and Chinese characters in its name, under the disc folder that has both too.
constexpr const char* contentFolder = "内容 资料";

// A launch the test expects: the xdg-open recorder with its arguments, or a Windows recorder on
// the disc with the command line it must receive after its own quoted path.
struct Wanted {
    enum Where { xdgOpen, onDisc } where;
    std::string nameOrAddress;  // on the disc: its path there, with '/'; else the address
    std::string restOfCommandLine{};
};

enum class Outcome { exitsCleanly, staysUp };

struct CommandCase {
    const char* name = "";
    std::string commandIni{};
    int button = 0;  // the button clicked (0 = imgA) ...
    int clicks = 1;
    std::string key{};  // ... or, when set, the key released instead
    Outcome outcome = Outcome::exitsCleanly;
    std::vector<Wanted> launches{};
};

// Names the case in gtest's messages instead of dumping its bytes.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class WineCommandTest : public E2eTest, public ::testing::WithParamInterface<CommandCase> {
protected:
    std::vector<Launch> wanted(const std::vector<Wanted>& list) {
        std::vector<Launch> launches;
        for (const Wanted& w : list) {
            if (w.where == Wanted::xdgOpen) {
                launches.push_back({disc.recorderOnPath("xdg-open"), {w.nameOrAddress}});
                continue;
            }
            const std::string program = windowsPath(disc.folder() / w.nameOrAddress);
            std::string line = "\"" + program + "\"";
            if (!w.restOfCommandLine.empty()) line += " " + w.restOfCommandLine;
            launches.push_back({program, {line}});
        }
        return launches;
    }
};

TEST_P(WineCommandTest, StartsWhatTheButtonStandsFor) {
    const CommandCase& c = GetParam();
    disc.putCommandIni(c.commandIni);
    disc.putStandIn(std::string(contentFolder) + "/run.exe");
    disc.putStandIn("velkbook/book.exe");
    const std::optional<WindowId> menu = startAtMenu();
    ASSERT_TRUE(menu);

    if (!c.key.empty()) {
        releaseKeyOn(*menu, c.key);
    } else {
        ASSERT_TRUE(clickButton(*menu, c.button, c.clicks));
    }

    if (c.outcome == Outcome::exitsCleanly) {
        const std::optional<int> status = program->waitExit(15s);
        EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(status);
        EXPECT_TRUE(noneViewable(menuTitle) && noneViewable(introTitle)) << "a window outlived the program";
    }
    const std::vector<Launch> want = wanted(c.launches);
    const std::vector<Launch> got = launchesSettledAt(want.size());
    EXPECT_EQ(got, want) << "got: " << toString(got) << "\nwant: " << toString(want);
    // A program on the disc starts in its own folder, as a double-click in Explorer starts it.
    const std::vector<std::string> folders = disc.launchFolders();
    for (std::size_t i = 0; i < c.launches.size() && i < folders.size(); ++i) {
        const Wanted& w = c.launches[i];
        if (w.where != Wanted::onDisc) continue;
        EXPECT_EQ(folders[i], windowsPath((disc.folder() / w.nameOrAddress).parent_path())) << w.nameOrAddress;
    }
    if (c.outcome == Outcome::staysUp) {
        EXPECT_TRUE(program->running()) << describeStatus(program->waitExit(0ms));
        EXPECT_TRUE(display->viewable(*menu)) << "the menu went away";
    }
}

// The content's command line as a publisher writes it: a program in a folder whose name holds a
// blank, arguments, and a quoted argument with a blank, which the program must receive as written.
const std::string contentLine = std::string(contentFolder) + "\\run.exe a \"b c\" 光盘";
const std::string contentArguments = "a \"b c\" 光盘";

INSTANTIATE_TEST_SUITE_P(
    Buttons, WineCommandTest,
    ::testing::Values(
        CommandCase{.name = "ContentWithArgumentsAndQuotes",
                    .commandIni = contentLine + "\r\n",
                    .launches = {{Wanted::onDisc, std::string(contentFolder) + "/run.exe", contentArguments}}},
        // command.ini in the readers' legacy code page: "内容 资料\run.exe 光盘" in GB18030.
        CommandCase{.name = "ContentNamedInTheLegacyCodePage",
                    .commandIni = "\xC4\xDA\xC8\xDD \xD7\xCA\xC1\xCF\\run.exe \xB9\xE2\xC5\xCC\r\n",
                    .launches = {{Wanted::onDisc, std::string(contentFolder) + "/run.exe", "光盘"}}},
        CommandCase{.name = "CatalogueTwice",
                    .commandIni = contentLine + "\r\n",
                    .button = 1,
                    .clicks = 2,
                    .outcome = Outcome::staysUp,
                    .launches = {{Wanted::onDisc, "velkbook/book.exe"}, {Wanted::onDisc, "velkbook/book.exe"}}},
        CommandCase{.name = "HomePage",
                    .commandIni = contentLine + "\r\n",
                    .button = 2,
                    .outcome = Outcome::staysUp,
                    .launches = {{Wanted::xdgOpen, E2E_HOME_PAGE}}},
        CommandCase{.name = "EducationSite",
                    .commandIni = contentLine + "\r\n",
                    .button = 3,
                    .outcome = Outcome::staysUp,
                    .launches = {{Wanted::xdgOpen, E2E_EDU_SITE}}},
        CommandCase{.name = "CloseButton", .commandIni = contentLine + "\r\n", .button = 4},
        CommandCase{.name = "LetterKey",
                    .commandIni = contentLine + "\r\n",
                    .key = "a",
                    .launches = {{Wanted::onDisc, std::string(contentFolder) + "/run.exe", contentArguments}}},
        CommandCase{.name = "ReturnKey",
                    .commandIni = contentLine + "\r\n",
                    .key = "Return",
                    .launches = {{Wanted::onDisc, std::string(contentFolder) + "/run.exe", contentArguments}}}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e

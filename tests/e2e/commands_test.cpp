// What the menu starts: each button, a key, and a launch configuration that is missing or empty.
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "e2e_test.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

std::string sampleCommandIni() {
    std::ifstream in(E2E_SAMPLE_COMMAND_INI, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A launch the test expects: a recorder on PATH or on the disc, and its arguments, where
// "<disc>" stands for the disc's folder.
struct Wanted {
    enum Where { onPath, onDisc } where;
    std::string name;
    std::vector<std::string> args;
};

enum class Outcome {
    exitsCleanly,   // the program ends with status 0
    staysUp,        // the menu stays on the screen
    errorThenFails  // an error box, and once it is dismissed the program ends with a failure status
};

// command.ini as Windows Notepad saves it as "Unicode": UTF-16, little-endian, with a byte order mark.
std::string utf16Notepad(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    return bytes;
}

struct CommandCase {
    const char* name = "";
    std::string discFolder{};  // the disc folder's name, when not the usual one
    std::optional<std::string> commandIni{};
    bool commandIniIsAPipe = false;
    std::vector<std::string> onPath{};  // recorders put on PATH besides xdg-open
    std::vector<std::string> onDisc{};  // recorders put on the disc besides the catalogue
    int button = 0;                     // the button clicked (0 = imgA) ...
    int clicks = 1;
    std::string key{};  // ... or, when set, the key pressed instead
    Outcome outcome = Outcome::exitsCleanly;
    std::vector<Wanted> launches{};
};

// Names the case in gtest's messages instead of dumping its bytes.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class CommandTest : public E2eTest, public ::testing::WithParamInterface<CommandCase> {
protected:
    std::vector<Launch> wanted(const std::vector<Wanted>& list) {
        std::vector<Launch> launches;
        for (const Wanted& w : list) {
            Launch launch{w.where == Wanted::onPath ? disc.recorderOnPath(w.name) : disc.onDisc(w.name), {}};
            for (const std::string& arg : w.args) launch.args.push_back(arg == "<disc>" ? disc.folder().string() : arg);
            launches.push_back(launch);
        }
        return launches;
    }
};

TEST_P(CommandTest, StartsWhatTheButtonStandsFor) {
    const CommandCase& c = GetParam();
    if (!c.discFolder.empty()) disc.rename(c.discFolder);
    if (c.commandIni) disc.putCommandIni(*c.commandIni);
    if (c.commandIniIsAPipe) disc.putPipe("command.ini");
    for (const std::string& name : c.onPath) disc.putOnPath(name);
    for (const std::string& name : c.onDisc) disc.putStandIn(name);
    disc.putStandIn("velkbook/book.exe");
    const std::optional<WindowId> menu = startAtMenu();
    ASSERT_TRUE(menu);

    if (!c.key.empty()) {
        releaseKeyOn(*menu, c.key);
    } else {
        ASSERT_TRUE(clickButton(*menu, c.button, c.clicks));
    }

    switch (c.outcome) {
        case Outcome::exitsCleanly: {
            const std::optional<int> status = program->waitExit(10s);
            EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(status);
            break;
        }
        case Outcome::staysUp:
            break;
        case Outcome::errorThenFails: {
            const std::optional<WindowId> box = waitForViewable(errorTitle);
            ASSERT_TRUE(box) << "no error box titled " << errorTitle;
            EXPECT_TRUE(program->running()) << "the program did not wait for the reader to read the error: "
                                            << describeStatus(program->waitExit(0ms));
            // A window manager gives a window that comes up the keyboard; the bare server does not.
            hand->focus(*box);
            hand->pressKey("Return");
            const std::optional<int> status = program->waitExit(10s);
            EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << describeStatus(status);
            break;
        }
    }

    const std::vector<Launch> want = wanted(c.launches);
    const std::vector<Launch> got = launchesSettledAt(want.size());
    EXPECT_EQ(got, want) << "got: " << toString(got) << "\nwant: " << toString(want);
    // A program on the disc starts in its own folder, the file manager in the disc folder it opens.
    const std::vector<std::string> folders = disc.launchFolders();
    for (std::size_t i = 0; i < c.launches.size() && i < folders.size(); ++i) {
        const Wanted& w = c.launches[i];
        if (w.where == Wanted::onDisc) {
            EXPECT_EQ(folders[i], std::filesystem::path(disc.onDisc(w.name)).parent_path().string()) << w.name;
        } else if (w.args == std::vector<std::string>{"<disc>"}) {
            EXPECT_EQ(folders[i], disc.folder().string()) << w.name;
        }
    }
    if (c.outcome == Outcome::staysUp) {
        EXPECT_TRUE(program->running()) << describeStatus(program->waitExit(0ms));
        EXPECT_TRUE(display->viewable(*menu)) << "the menu went away";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, CommandTest,
    ::testing::Values(
        CommandCase{.name = "ExplorerOpensTheDiscFolder",
                    .commandIni = sampleCommandIni(),
                    .launches = {{Wanted::onPath, "xdg-open", {"<disc>"}}}},
        CommandCase{.name = "ExplorerExeOnPathOpensTheDiscFolder",
                    .commandIni = sampleCommandIni(),
                    .onPath = {"explorer.exe"},
                    .launches = {{Wanted::onPath, "explorer.exe", {"<disc>"}}}},
        CommandCase{.name = "ProgramOnTheDiscWithArguments",
                    .commandIni = "content/run.sh a b\r\n",
                    .onDisc = {"content/run.sh"},
                    .launches = {{Wanted::onDisc, "content/run.sh", {"a", "b"}}}},
        CommandCase{.name = "CatalogueTwice",
                    .commandIni = sampleCommandIni(),
                    .button = 1,
                    .clicks = 2,
                    .outcome = Outcome::staysUp,
                    .launches = {{Wanted::onDisc, "velkbook/book.exe", {}}, {Wanted::onDisc, "velkbook/book.exe", {}}}},
        CommandCase{.name = "HomePage",
                    .commandIni = sampleCommandIni(),
                    .button = 2,
                    .outcome = Outcome::staysUp,
                    .launches = {{Wanted::onPath, "xdg-open", {E2E_HOME_PAGE}}}},
        CommandCase{.name = "EducationSite",
                    .commandIni = sampleCommandIni(),
                    .button = 3,
                    .outcome = Outcome::staysUp,
                    .launches = {{Wanted::onPath, "xdg-open", {E2E_EDU_SITE}}}},
        CommandCase{.name = "CloseButton", .commandIni = sampleCommandIni(), .button = 4},
        CommandCase{.name = "LetterKey",
                    .commandIni = sampleCommandIni(),
                    .key = "a",
                    .launches = {{Wanted::onPath, "xdg-open", {"<disc>"}}}},
        CommandCase{.name = "ReturnKey",
                    .commandIni = sampleCommandIni(),
                    .key = "Return",
                    .launches = {{Wanted::onPath, "xdg-open", {"<disc>"}}}},
        // A backslash in the disc's own folder name is a character of the name.
        CommandCase{.name = "BackslashInTheDiscFolderName",
                    .discFolder = "QUORIN\\DISC",
                    .commandIni = "content\\run.sh a\r\n",
                    .onDisc = {"content/run.sh"},
                    .launches = {{Wanted::onDisc, "content/run.sh", {"a"}}}},
        CommandCase{.name = "BackslashInTheDiscFolderNameOpenedWhole",
                    .discFolder = "QUORIN\\DISC",
                    .commandIni = sampleCommandIni(),
                    .launches = {{Wanted::onPath, "xdg-open", {"<disc>"}}}},
        // command.ini as publishers save it: Notepad's "Unicode", and the legacy Chinese code page.
        CommandCase{.name = "Utf16CommandIni",
                    .commandIni = utf16Notepad(u"内容\\run.sh 光盘\r\n"),
                    .onDisc = {"内容/run.sh"},
                    .launches = {{Wanted::onDisc, "内容/run.sh", {"光盘"}}}},
        CommandCase{.name = "GbkCommandIni",
                    .commandIni = "\xC4\xDA\xC8\xDD\\run.sh \xB9\xE2\xC5\xCC\r\n",
                    .onDisc = {"内容/run.sh"},
                    .launches = {{Wanted::onDisc, "内容/run.sh", {"光盘"}}}},
        // Neither can freeze the menu: the error comes at once.
        CommandCase{.name = "CommandIniIsAPipe", .commandIniIsAPipe = true, .outcome = Outcome::errorThenFails},
        CommandCase{.name = "CommandIniOfAMegabyteOfBlanks",
                    .commandIni = "content/run.sh" + std::string(1 << 20, ' ') + "x\n",
                    .onDisc = {"content/run.sh"},
                    .outcome = Outcome::errorThenFails},
        CommandCase{.name = "MissingCommandIni", .outcome = Outcome::errorThenFails},
        CommandCase{.name = "EmptyCommandIni", .commandIni = "", .outcome = Outcome::errorThenFails}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e

// The explorer keyword under Wine. Wine runs its own explorer.exe, which no recorder in the prefix
// can stand in for, so the test watches what the reader gets: Wine's file manager in a window named
// after the disc folder, in a process whose command line is the one the program must start. Wine
// shows a Windows process's command line as its Unix argument list, word by word.
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e_test.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// The processes whose argument list, joined by blanks, is `commandLine`.
std::vector<pid_t> processesRunning(const std::string& commandLine) {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::string words = bytes.str();
        // Wine leaves the rest of the original argument area as NULs.
        while (!words.empty() && words.back() == '\0') words.pop_back();
        std::ranges::replace(words, '\0', ' ');
        if (words == commandLine) found.push_back(std::stoi(name));
    }
    return found;
}

class FileManagerFixture : public E2eTest {
protected:
    void TearDown() override {
        // Wine starts it in a session of its own: it outlives the program, and must not the test.
        for (pid_t pid : fileManagers_) ::kill(pid, SIGKILL);
        E2eTest::TearDown();
    }
    std::vector<pid_t> fileManagers_;
};

// Explorer ends an argument at a comma as well as at a blank: a folder named with both still opens.
class FileManagerTest : public FileManagerFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(FileManagerTest, ExplorerKeywordOpensWinesFileManagerOnTheDiscFolder) {
    if (*GetParam() != '\0') disc.rename(GetParam());
    disc.putCommandIni("explorer\r\n");
    const std::optional<WindowId> menu = startAtMenu();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(clickButton(*menu, 0));
    const std::optional<int> status = program->waitExit(15s);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(status);

    const std::string wanted = "C:\\windows\\explorer.exe " + windowsPath(disc.folder());
    waitUntil([&] { return !(fileManagers_ = processesRunning(wanted)).empty(); }, 15s);
    ASSERT_EQ(fileManagers_.size(), 1u) << "want one process running " << wanted;

    const std::string folderName = disc.folder().filename().string();
    const bool shown = waitUntil(
        [&] {
            for (WindowId window : display->windowsTitled(folderName, fileManagers_.front())) {
                if (display->viewable(window)) return true;
            }
            return false;
        },
        15s);
    EXPECT_TRUE(shown) << "no file manager window titled " << folderName;
}

// A disc as a reader's Windows mounts it: the program at a drive's root, which is the folder the
// file manager opens, named so that it is the root and not the drive's current folder.
class DriveRootTest : public FileManagerFixture {
protected:
    void TearDown() override {
        std::filesystem::remove(drive_);
        FileManagerFixture::TearDown();
    }
    const std::filesystem::path drive_ = std::filesystem::path(E2E_WINE_PREFIX) / "dosdevices" / "q:";
};

TEST_F(DriveRootTest, ExplorerKeywordOpensTheDrivesRoot) {
    std::filesystem::create_directory_symlink(disc.folder(), drive_);
    disc.putCommandIni("explorer\r\n");
    program = disc.start(Disc::StartOptions{.programAsRunnerNamesIt = "Q:\\discmenu.exe"});
    const std::optional<WindowId> menu = waitForViewable(menuTitle);
    ASSERT_TRUE(menu) << describeStatus(program->waitExit(0ms)) << "\n" << disc.programOutput();
    ASSERT_TRUE(clickButton(*menu, 0));
    const std::optional<int> status = program->waitExit(15s);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(status);

    const std::string wanted = "C:\\windows\\explorer.exe Q:\\";
    waitUntil([&] { return !(fileManagers_ = processesRunning(wanted)).empty(); }, 15s);
    ASSERT_EQ(fileManagers_.size(), 1u) << "want one process running " << wanted;
    // Wine names the window of a drive's root by its label, empty here, and its letter.
    const bool shown = waitUntil(
        [&] {
            for (WindowId window : display->windowsTitled(" (Q:)", fileManagers_.front())) {
                if (display->viewable(window)) return true;
            }
            return false;
        },
        15s);
    EXPECT_TRUE(shown) << "no file manager window on the root of Q:";
}

INSTANTIATE_TEST_SUITE_P(DiscFolders, FileManagerTest, ::testing::Values("", "书, 第2版 disc"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return *info.param == '\0' ? std::string("UsualName") : std::string("CommaAndChinese");
                         });

}  // namespace
}  // namespace e2e

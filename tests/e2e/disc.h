#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "process.h"

namespace e2e {

// One start of a program that the disc's menu asked for, as a recorder saw it.
struct Launch {
    std::string program;  // the recorder's own path, as it was started
    std::vector<std::string> args;
    friend bool operator==(const Launch&, const Launch&) = default;
};
std::string toString(const std::vector<Launch>& launches);

// The program a test binary drives, and how it is started. Each test binary defines
// programUnderTest(): the Linux build's binary started directly, or the Windows build's under Wine.
struct ProgramUnderTest {
    std::filesystem::path binary;
    std::string fileName;                      // its name on the disc
    std::vector<std::string> runner;           // what starts it, in front of its path: empty, or {"wine"}
    std::string folderName;                    // the disc folder's name, as its volume label would give it
    std::map<std::string, std::string> env{};  // set for it, before a test's own settings
    // Whether it sees the screen of whichever X server it is started on. Under Wine it sees the
    // screen of the session's desktop, which every X server used with one prefix shares.
    bool seesEachServersScreen = true;
    // When set, the stand-ins on the disc are copies of this Windows program, which finds the
    // record file through E2E_WINDOWS_LAUNCH_RECORD as a Windows path.
    std::filesystem::path windowsRecorder{};
};
ProgramUnderTest programUnderTest();

// The Windows path Wine gives a Unix path: the drive Z: is the Unix root in every new prefix.
std::string windowsPath(const std::filesystem::path& path);
// A path as the program under test writes it in its messages: as it is on Linux, as Wine gives it under Wine.
std::string shownPath(const std::filesystem::path& path);

// A disc made for one test in a temporary folder: the program copied in beside its clip and
// command.ini, like a burned disc. The folder name holds a blank, as a volume label may.
//
// Nothing the program starts is real: a "recorders" folder ahead of the usual PATH holds
// xdg-open, and the disc can hold stand-ins of its own. Each recorder appends its argv to one
// record file, so a test can tell exactly what was started, with which arguments, and how often.
class Disc {
public:
    explicit Disc(ProgramUnderTest program = programUnderTest());
    ~Disc();
    Disc(const Disc&) = delete;
    Disc& operator=(const Disc&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    // Renames the disc's folder, as another disc's volume label would name it.
    void rename(const std::string& folderName);

    void putClip(const std::filesystem::path& source);
    void putFile(const std::string& relative, const std::string& bytes);
    void putCommandIni(const std::string& bytes) { putFile("command.ini", bytes); }
    // A named pipe that nobody writes to: reading it would wait for ever.
    void putPipe(const std::string& relative);
    // A recorder at `relative` inside the disc, such as the catalogue or a content program.
    void putStandIn(const std::string& relative);
    // A recorder named `name` on the program's PATH.
    void putOnPath(const std::string& name);

    std::vector<Launch> launches() const;
    // The working folder of each launch, in the order of launches(): a path on this system, or a
    // Windows path for a Windows recorder.
    std::vector<std::string> launchFolders() const;
    // The path a recorder is started by: one put on PATH, or one put on the disc.
    std::string recorderOnPath(const std::string& name) const { return (recorders_ / name).string(); }
    std::string onDisc(const std::string& relative) const { return (folder_ / relative).string(); }

    // Starts the disc's program with no arguments from a folder other than the disc's, so it
    // can only find its files through its own location.
    std::unique_ptr<Process> start(const std::string& display = {}) const;
    struct StartOptions {
        std::string display{};                     // empty: this process's own
        std::map<std::string, std::string> env{};  // set for the program
        std::vector<std::string> unset{};          // taken out of its environment
        std::vector<int> closedStreams{};          // standard descriptors it starts with closed
        std::string program{};                     // a file of the disc's to start, such as "autorun";
                                                   // empty: the program under test
        std::vector<std::string> limits{};         // limits set for it with prlimit, such as "--as=1048576"
        std::string programAsRunnerNamesIt{};      // the program under test's path as its runner is given
                                                   // it, such as E:\discmenu.exe under Wine; empty: its
                                                   // path here
    };
    std::unique_ptr<Process> start(const StartOptions& options) const;
    std::string programOutput() const;

private:
    void writeRecorder(const std::filesystem::path& path) const;

    ProgramUnderTest program_;
    std::filesystem::path root_;
    std::filesystem::path folder_;
    std::filesystem::path recorders_;
    std::filesystem::path record_;
    std::filesystem::path output_;
};

}  // namespace e2e

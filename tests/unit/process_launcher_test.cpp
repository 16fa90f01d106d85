#include "runtime/posix/process_launcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/posix/command_line.h"
#include "runtime/runtime_error.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

Lines splitLines(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void writeFile(const fs::path& path, const std::string& bytes, fs::perms mode) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    fs::permissions(path, mode);
}

// What a stand-in program saw of itself, written by it into a folder of its own.
struct Record {
    Lines arguments;
    std::string folder;
    std::map<int, std::string> descriptors;  // number -> what it refers to
    long pid = 0;
    long parent = 0;
    long session = 0;
};

class Workspace {
public:
    Workspace() {
        std::string pattern = (fs::temp_directory_path() / "discmenu-launch-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = fs::canonical(pattern);
    }
    ~Workspace() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    const fs::path& root() const { return root_; }

    // A stand-in that records its arguments, folder, descriptors and process ids
    // into `recordName`. The shell's descriptors are listed by find writing its own file, because
    // a shell redirection would add descriptors to the shell while it lists them; the record
    // appears whole by a final rename.
    fs::path recorder(const std::string& relativePath, const std::string& recordName,
                      fs::perms mode = fs::perms::owner_all) const {
        const fs::path record = root_ / recordName;
        const fs::path program = root_ / relativePath;
        // clang-format off
        const std::string script =
            "#!/bin/sh\n"
            "r='" + record.string() + ".part'\n"
            "mkdir \"$r\"\n"
            "find /proc/$$/fd -mindepth 1 -fprintf \"$r/fds\" '%f %l\\n'\n"
            "cat /proc/$$/stat > \"$r/stat\"\n"
            "pwd -P > \"$r/folder\"\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$r/arguments\"\n"
            "mv \"$r\" '" + record.string() + "'\n";
        // clang-format on
        writeFile(program, script, mode);
        return program;
    }

    // Waits for a record; the bound only keeps a failed start from hanging the test.
    std::optional<Record> waitForRecord(const std::string& recordName) const {
        const fs::path folder = root_ / recordName;
        for (int i = 0; i < 2000 && !fs::exists(folder); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!fs::exists(folder)) return std::nullopt;

        Record record;
        record.arguments = splitLines(readWhole(folder / "arguments"));
        record.folder = readWhole(folder / "folder");
        if (!record.folder.empty()) record.folder.pop_back();
        for (const std::string& line : splitLines(readWhole(folder / "fds"))) {
            const std::size_t blank = line.find(' ');
            record.descriptors[std::stoi(line.substr(0, blank))] = line.substr(blank + 1);
        }
        // Fields after the command's name, which is in parentheses: state, parent, group, session.
        const std::string stat = readWhole(folder / "stat");
        record.pid = std::stol(stat);
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string state;
        long group = 0;
        fields >> state >> record.parent >> group >> record.session;
        return record;
    }

private:
    fs::path root_;
};

// Puts the test process in the state a careless parent could hand down: two signals ignored, one
// blocked, a descriptor without close-on-exec, and that file as standard input. Undone on
// destruction.
class InheritableState {
public:
    explicit InheritableState(const fs::path& probe) {
        ::sigaction(SIGINT, &ignore(), &oldInterrupt_);
        ::sigaction(SIGPIPE, &ignore(), &oldPipe_);
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGUSR1);
        ::pthread_sigmask(SIG_BLOCK, &blocked, &oldMask_);
        probe_ = ::open(probe.c_str(), O_RDWR | O_CREAT, 0600);
        // Standard input is the probe too, so that a child that kept it would show it.
        savedInput_ = ::dup(STDIN_FILENO);
        ::dup2(probe_, STDIN_FILENO);
    }
    ~InheritableState() {
        if (savedInput_ >= 0) {
            ::dup2(savedInput_, STDIN_FILENO);
            ::close(savedInput_);
        } else {
            ::close(STDIN_FILENO);
        }
        if (probe_ >= 0) ::close(probe_);
        ::pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
        ::sigaction(SIGPIPE, &oldPipe_, nullptr);
        ::sigaction(SIGINT, &oldInterrupt_, nullptr);
    }
    InheritableState(const InheritableState&) = delete;
    InheritableState& operator=(const InheritableState&) = delete;
    int probe() const { return probe_; }

private:
    static const struct sigaction& ignore() {
        static const struct sigaction action = [] {
            struct sigaction a {};
            a.sa_handler = SIG_IGN;
            sigemptyset(&a.sa_mask);
            return a;
        }();
        return action;
    }
    struct sigaction oldInterrupt_ {};
    struct sigaction oldPipe_ {};
    sigset_t oldMask_{};
    int probe_ = -1;
    int savedInput_ = -1;
};

TEST(StartDetached, ProgramRunsDetachedInItsOwnFolder) {
    const Workspace space;
    const fs::path program = space.recorder("Book Folder/bin/recorder", "record");
    const fs::path probe = space.root() / "probe";
    const InheritableState inheritable(probe);
    ASSERT_GE(inheritable.probe(), 0);
    ASSERT_EQ(::fcntl(inheritable.probe(), F_GETFD) & FD_CLOEXEC, 0);

    const long pid = rt::posix::startDetached({program.string(), {}, 1});

    const std::optional<Record> record = space.waitForRecord("record");
    ASSERT_TRUE(record) << "the program did not run";
    EXPECT_EQ(record->pid, pid);
    EXPECT_EQ(record->folder, (space.root() / "Book Folder/bin").string());
    EXPECT_NE(record->session, ::getsid(0));
    EXPECT_NE(record->parent, ::getpid());
    EXPECT_EQ(record->descriptors.at(0), "/dev/null");
    // Beyond the standard three, the shell running the stand-in holds only its script and its own
    // /dev/null; the probe or the launcher's pipe would show up here.
    for (const auto& [number, target] : record->descriptors) {
        if (number > 2) {
            EXPECT_TRUE(target == program.string() || target == "/dev/null") << number << " -> " << target;
        }
    }
}

// A shell clears its signal mask itself, so a program that changes neither its mask nor its
// dispositions shows what it was handed.
TEST(StartDetached, SignalDispositionsAndMaskAreTheDefaults) {
    const Workspace space;
    const InheritableState inheritable(space.root() / "probe");
    const std::optional<std::string> copy = rt::posix::SystemProgramLookup("/usr/bin:/bin").searchPath("cp");
    ASSERT_TRUE(copy);
    const fs::path copied = space.root() / "status";

    // cp reports its own state as it was handed over at the start.
    rt::posix::startDetached({*copy, {"/proc/self/status", copied.string()}, 1});

    std::string status;
    for (int i = 0; i < 2000 && status.find("nonvoluntary_ctxt_switches") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        status = readWhole(copied);
    }
    EXPECT_NE(status.find("\nSigBlk:\t0000000000000000\n"), std::string::npos) << status;
    EXPECT_NE(status.find("\nSigIgn:\t0000000000000000\n"), std::string::npos) << status;
}

TEST(StartDetached, ArgumentsArriveAsWrittenAndRunNothing) {
    const Workspace space;
    space.recorder("My Book/tools/viewer", "record");
    const std::string marker = (space.root() / "marker").string();
    const std::string line = space.root().string() + "\\My Book\\tools\\viewer" + " a;touch " + marker +
                             " |x $(touch " + marker + ") `touch " + marker +
                             "` && "
                             "\"two  words\" \"\" C:\\x > " +
                             marker;

    const rt::posix::ResolvedCommand request =
        rt::posix::resolveCommandLine(line, 1, rt::posix::SystemProgramLookup("/usr/bin:/bin"));
    rt::posix::startDetached(request);

    const std::optional<Record> record = space.waitForRecord("record");
    ASSERT_TRUE(record) << "the program did not run";
    const Lines expected = {"a;touch", marker,       "|x", "$(touch", marker + ")", "`touch", marker + "`",
                            "&&",      "two  words", "",   "C:\\x",   ">",          marker};
    EXPECT_EQ(record->arguments, expected);
    EXPECT_FALSE(fs::exists(marker));
}

struct FailureCase {
    const char* name;
    const char* program;  // under the workspace, except for a bare name
    std::string contents;
    fs::perms mode;
    int error;
    const char* text;  // before ": <program>"
};

// clang-format off
const FailureCase failureCases[] = {
    {"Missing", "bin/gone", "", fs::perms::none, rt::error::fileNotFound, "File not found"},
    {"NotExecutable", "bin/prog", "#!/bin/sh\ntouch \"$0.ran\"\n", fs::perms::owner_read | fs::perms::owner_write,
     rt::error::permissionDenied, "Permission denied"},
    {"Folder", "bin", "", fs::perms::none, rt::error::permissionDenied, "Permission denied"},
    // A program made for another system, as the disc's own programs are: the start fails in the
    // child and the reason comes back through the pipe.
    {"WindowsProgram", "bin/book.exe", std::string("MZ\x90\0\3\0\0\0", 8), fs::perms::owner_all,
     rt::error::invalidArgument, "Exec format error"},
    {"MissingInterpreter", "bin/prog", "#!/nonexistent/interpreter\n", fs::perms::owner_all, rt::error::fileNotFound,
     "No such file or directory"},
    {"BareNameNotInSearchFolders", "", "", fs::perms::none, rt::error::fileNotFound, "File not found"},
};
// clang-format on

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class StartFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(StartFailure, RaisesAndStartsNothing) {
    const FailureCase& c = GetParam();
    const Workspace space;
    fs::create_directories(space.root() / "bin");
    std::string program = c.program[0] ? (space.root() / c.program).string() : "discmenu-no-such-program";
    if (!c.contents.empty()) writeFile(program, c.contents, c.mode);

    try {
        rt::posix::startDetached({program, {"argument"}, 1});
        FAIL() << "started";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), c.error);
        EXPECT_EQ(e.what(), std::string(c.text) + ": " + program);
    }
    EXPECT_FALSE(fs::exists(program + ".ran"));
}

INSTANTIATE_TEST_SUITE_P(Cases, StartFailure, testing::ValuesIn(failureCases),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

std::vector<long> zombieChildren() {
    std::vector<long> zombies;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = readWhole(entry.path() / "stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(stat.substr(close + 2));
        std::string state;
        long parent = 0;
        fields >> state >> parent;
        if (state == "Z" && parent == ::getpid()) zombies.push_back(std::stol(name));
    }
    return zombies;
}

TEST(StartDetached, RepeatedStartsLeaveNoZombies) {
    const std::optional<std::string> program = rt::posix::SystemProgramLookup("/usr/bin:/bin").searchPath("true");
    ASSERT_TRUE(program);

    for (int i = 0; i < 20; ++i) rt::posix::startDetached({*program, {}, 1});

    int status = 0;
    const pid_t reaped = ::waitpid(-1, &status, WNOHANG);
    EXPECT_TRUE(reaped == 0 || (reaped == -1 && errno == ECHILD)) << "reaped a left-over child " << reaped;
    EXPECT_EQ(zombieChildren(), std::vector<long>{});
}

// The desktop's opener as the fake search folders give it.
class OpenerLookup final : public rt::posix::ProgramLookup {
public:
    explicit OpenerLookup(std::optional<std::string> opener) : opener_(std::move(opener)) {}
    bool isFile(const std::string&) const override { return false; }
    std::optional<std::string> searchPath(const std::string& name) const override {
        return name == "xdg-open" ? opener_ : std::nullopt;
    }

private:
    std::optional<std::string> opener_;
};

TEST(OpenAddressDetached, HandsTheAddressToTheOpener) {
    const Workspace space;
    const fs::path opener = space.recorder("bin/xdg-open", "record");
    const std::string address = "https://edu.example/a?b=c&d=$(id);e";

    rt::posix::openAddressDetached(address, OpenerLookup(opener.string()));

    const std::optional<Record> record = space.waitForRecord("record");
    ASSERT_TRUE(record) << "the opener did not run";
    EXPECT_EQ(record->arguments, Lines{address});
}

TEST(OpenAddressDetached, IgnoresAMissingOrBrokenOpener) {
    const Workspace space;
    const fs::path opener = space.recorder("bin/xdg-open", "record", fs::perms::owner_read);
    EXPECT_NO_THROW(rt::posix::openAddressDetached("https://edu.example/", OpenerLookup(std::nullopt)));
    EXPECT_NO_THROW(rt::posix::openAddressDetached("https://edu.example/", OpenerLookup(opener.string())));
    EXPECT_NO_THROW(rt::posix::openAddressDetached("https://edu.example/", OpenerLookup("/nonexistent/xdg-open")));
}

}  // namespace

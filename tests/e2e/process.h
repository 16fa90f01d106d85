#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// This process's environment with some variables set to other values.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& changes);

struct LaunchOptions {
    std::vector<std::string> argv{};   // argv[0] is the program's path
    std::vector<std::string> env{};    // "NAME=value" entries; empty means this process's environment
    std::string workingFolder{};       // empty: this process's own
    std::string outputPath{};          // stdout and stderr go here; empty: /dev/null
    int passFd = -1;                   // a descriptor of ours handed on as the same number
    std::vector<int> closedStreams{};  // standard descriptors it starts with closed
};

// A started program in a process group of its own. Whatever is still running when the object goes
// away is killed, so no test leaves the program on the screen for the next one.
class Process {
public:
    explicit Process(const LaunchOptions& options);  // throws std::runtime_error when it cannot start
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    // The wait status once it has ended, or nothing if it is still running after `limit`.
    std::optional<int> waitExit(std::chrono::milliseconds limit);
    bool running();
    void kill();
    // Stops the program with SIGSTOP, as a debugger or a hung system would leave it: alive, and
    // answering nothing. Only the program: under Wine its group may hold the desktop's process, which
    // every later Windows program waits for.
    void stop();

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    bool groupKilled_ = false;
};

// "exit 3", "killed by signal 9", "still running".
std::string describeStatus(std::optional<int> status);

struct ToolResult {
    std::optional<int> status;  // nothing when it ran past its time and was killed
    std::string output;         // stdout and stderr together
    bool ok() const;
};
// Runs a helper tool to its end.
ToolResult runTool(const std::vector<std::string>& argv, std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace e2e

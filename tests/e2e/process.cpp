/*
 * Launches programs with posix_spawn, each in its own process group, and tracks how they end.
 * running() polls without blocking and keeps the wait status in status_ once the child is reaped;
 * waitExit() repeats that poll up to a limit. kill(), which the destructor also calls, ends the
 * whole group and reaps the child if nothing has yet. runTool() puts these together for a command
 * that should finish by itself, collecting its output through a temporary file.
 */
#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {

// Inherited entries named in `changes` are left out before the new ones are appended, so a changed
// name occurs once: with {"DISPLAY", ":5"}, an inherited "DISPLAY=:0" goes and "DISPLAY=:5" comes
// last. An empty value leaves the variable set but empty.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& changes) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (!changes.contains(name)) env.push_back(text);
    }
    for (const auto& [name, value] : changes) env.push_back(name + "=" + value);
    return env;
}

namespace {

// The pointers lead into the strings' own buffers, so `texts` must outlive them unchanged. The
// closing null marks the end of the list for posix_spawn.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

Process::Process(const LaunchOptions& options) {
    std::vector<std::string> argvTexts = options.argv;
    // An empty `env` means the tests' own environment, not an empty one.
    std::vector<std::string> envTexts = options.env.empty() ? environmentWith({}) : options.env;
    std::vector<char*> argv = pointersTo(argvTexts);
    std::vector<char*> envp = pointersTo(envTexts);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = options.outputPath.empty() ? "/dev/null" : options.outputPath;
    // The child carries these actions out in the order they are added: stderr copies stdout after
    // its redirection, and the closes come last so that a closed stream stays closed.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    for (int stream : options.closedStreams) posix_spawn_file_actions_addclose(&actions, stream);
    if (options.passFd >= 0) {
        // dup2 onto itself would leave close-on-exec set; going through a spare number clears it.
        posix_spawn_file_actions_adddup2(&actions, options.passFd, 200);
        posix_spawn_file_actions_adddup2(&actions, 200, options.passFd);
        posix_spawn_file_actions_addclose(&actions, 200);
    }
    if (!options.workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own lets teardown end the program together with anything it forked.
    posix_spawnattr_setpgroup(&attributes, 0);
    // A blocked or ignored signal would otherwise be inherited through exec and change how the
    // program reacts.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigfillset(&defaults);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // No PATH search is done, so argv[0] must be a path. The error comes back as the return value,
    // not in errno.
    const int failure = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failure != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + options.argv[0] + ": " + std::strerror(failure));
    }
}

Process::~Process() { kill(); }

std::optional<int> Process::waitExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (!running()) return status_;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A child that has ended is reaped here, so its status must be kept: waitpid gives it only once.
bool Process::running() {
    if (status_ || pid_ < 0) return false;
    int status = 0;
    const pid_t got = ::waitpid(pid_, &status, WNOHANG);
    if (got == pid_) {
        status_ = status;
        return false;
    }
    return got == 0;
}

void Process::stop() {
    if (pid_ < 0 || groupKilled_ || status_) return;
    ::kill(pid_, SIGSTOP);
}

void Process::kill() {
    if (pid_ < 0 || groupKilled_) return;
    // The group may hold children even after the program itself has ended. Once is enough: later
    // the number may belong to someone else.
    ::kill(-pid_, SIGKILL);
    groupKilled_ = true;
    if (!status_) {
        int status = 0;
        // SIGKILL also ends a child halted by stop(), so this wait does not need it resumed first.
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        status_ = status;
    }
}

std::string describeStatus(std::optional<int> status) {
    if (!status) return "still running";
    if (WIFEXITED(*status)) return "exit " + std::to_string(WEXITSTATUS(*status));
    if (WIFSIGNALED(*status)) return "killed by signal " + std::to_string(WTERMSIG(*status));
    return "status " + std::to_string(*status);
}

bool ToolResult::ok() const { return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0; }

ToolResult runTool(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
    char logPath[] = "/tmp/e2e-tool-XXXXXX";
    const int fd = ::mkstemp(logPath);
    if (fd < 0) throw std::runtime_error("cannot make a log file for " + argv.at(0));
    ::close(fd);
    ToolResult result;
    {
        // Leaving this block kills whatever is left of the tool's group before the log is read;
        // after a timeout the status stays empty and ok() is false.
        Process tool(LaunchOptions{.argv = argv, .outputPath = logPath});
        result.status = tool.waitExit(limit);
    }
    std::ifstream log(logPath);
    std::ostringstream text;
    text << log.rdbuf();
    result.output = text.str();
    ::unlink(logPath);
    return result;
}

}  // namespace e2e

#include "kit/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "kit/kit_messages.h"
#include "runtime/posix/unique_fd.h"

extern char** environ;

namespace kit {

namespace {

class SpawnActions {
public:
    SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
public:
    SpawnAttributes() { ::posix_spawnattr_init(&attributes_); }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* get() { return &attributes_; }

    // A session of its own, so a process group of its own too, without the terminal: nothing the
    // program runs can stop to ask at the terminal (OpenSSL asks there for a key's password when
    // the one it was given is wrong). Every signal is let through and at its default action: the
    // program must not inherit the mask that holds the kit's stop signals back.
    void ownSessionWithDefaultSignals() {
        sigset_t none;
        sigset_t stops;
        ::sigemptyset(&none);
        ::sigemptyset(&stops);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::sigaddset(&stops, signal);
        ::posix_spawnattr_setsigmask(&attributes_, &none);
        ::posix_spawnattr_setsigdefault(&attributes_, &stops);
        ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }

private:
    posix_spawnattr_t attributes_;
};

int statusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

int waitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return 127;
    }
    return statusOf(status);
}

// Ends the program's process group: politely, then, should it still run after a grace time
// (xorriso closes its output first), for certain.
int stop(pid_t group) {
    ::kill(-group, SIGTERM);
    constexpr int checks = 100;
    for (int i = 0; i < checks; ++i) {
        int status = 0;
        const pid_t ended = ::waitpid(group, &status, WNOHANG);
        if (ended == group) return statusOf(status);
        if (ended < 0 && errno != EINTR) return 127;
        ::usleep(30'000);
    }
    ::kill(-group, SIGKILL);
    return waitFor(group);
}

}  // namespace

int runProgram(const std::vector<std::string>& argv, const std::function<void(std::string_view line)>& onLine,
               int stopFd, rt::Language language) {
    if (argv.empty()) throw std::runtime_error(kitText(language, KitMessage::noProgramToRun));
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error(
            kitText(language, KitMessage::cannotMakePipe, std::vector<std::string>{std::strerror(errno)}));
    rt::posix::UniqueFd readEnd(ends[0]);
    rt::posix::UniqueFd writeEnd(ends[1]);

    SpawnActions actions;
    ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), STDERR_FILENO);
    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    SpawnAttributes attributes;
    if (stopFd >= 0) attributes.ownSessionWithDefaultSignals();
    pid_t child = 0;
    if (const int failed =
            ::posix_spawn(&child, argv[0].c_str(), actions.get(), attributes.get(), arguments.data(), environ)) {
        throw std::runtime_error(kitText(language, KitMessage::cannotStartProgram,
                                         std::vector<std::string>{argv[0], std::strerror(failed)}));
    }
    writeEnd.reset();

    std::string pending;
    char buffer[4096];
    for (;;) {
        pollfd watched[2] = {{readEnd.get(), POLLIN, 0}, {stopFd, POLLIN, 0}};
        if (::poll(watched, stopFd >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (watched[1].revents != 0) return stop(child);
        const ssize_t got = ::read(readEnd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t end;
        while ((end = pending.find_first_of("\r\n")) != std::string::npos) {
            if (end > 0) onLine(std::string_view(pending).substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    if (!pending.empty()) onLine(pending);
    return waitFor(child);
}

}  // namespace kit

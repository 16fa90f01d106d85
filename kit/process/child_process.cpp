#include "kit/process/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>

#include "kit/messages/kit_messages.h"
#include "runtime/posix/unique_fd.h"

extern char** environ;

namespace kit {

namespace {

// The descriptor a program is handed its extra descriptor as.
constexpr int handedNumber = 3;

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

// What the child does between fork and exec: only calls that are safe there, on what the parent
// made ready. Tells the parent why it could not start through `failures`, and never returns.
[[noreturn]] void becomeProgram(char* const* arguments, pid_t parent, int output, int handed, bool ownSession,
                                int failures) {
    const auto fail = [failures] {
        const int why = errno;
        [[maybe_unused]] const ssize_t told = ::write(failures, &why, sizeof why);
        ::_exit(127);
    };
    // Killed when the kit ends; a kit that ended before this line was reached is no longer the
    // parent, and the program must not run at all then.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail();
    if (::getppid() != parent) ::_exit(127);
    // The kit holds its stop signals back while it works; the program must not inherit that.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::sigaction(signal, &byDefault, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // A session of its own, so a process group of its own too, without the terminal: nothing the
    // program runs can stop to ask at the terminal (OpenSSL asks there for a key's password when
    // the one it was given is wrong).
    if (ownSession && ::setsid() < 0) fail();
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nothing < 0 || ::dup2(nothing, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0 ||
        ::dup2(output, STDERR_FILENO) < 0)
        fail();
    if (handed >= 0) {
        if (handed == handedNumber) {
            if (::fcntl(handed, F_SETFD, 0) < 0) fail();
        } else if (::dup2(handed, handedNumber) < 0) {
            fail();
        }
    }
    ::execve(arguments[0], arguments, environ);
    fail();
    ::_exit(127);  // not reached: fail() ends the child
}

}  // namespace

ChildEnd runProgram(const std::vector<std::string>& argv, const std::function<void(std::string_view line)>& onLine,
                    const ChildOptions& options, rt::Language language) {
    if (argv.empty()) throw std::runtime_error(kitText(language, KitMessage::noProgramToRun));
    const auto pipeOrThrow = [language](rt::posix::UniqueFd& readEnd, rt::posix::UniqueFd& writeEnd) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            throw std::runtime_error(
                kitText(language, KitMessage::cannotMakePipe, std::vector<std::string>{std::strerror(errno)}));
        readEnd = rt::posix::UniqueFd(ends[0]);
        writeEnd = rt::posix::UniqueFd(ends[1]);
    };
    rt::posix::UniqueFd readEnd;
    rt::posix::UniqueFd writeEnd;
    pipeOrThrow(readEnd, writeEnd);
    rt::posix::UniqueFd failuresRead;
    rt::posix::UniqueFd failuresWrite;
    pipeOrThrow(failuresRead, failuresWrite);

    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    const bool ownSession = options.stopFd >= 0 || options.secondsAllowed > 0;
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        throw std::runtime_error(
            kitText(language, KitMessage::cannotStartProgram, std::vector<std::string>{argv[0], std::strerror(errno)}));
    }
    if (child == 0) {
        becomeProgram(arguments.data(), parent, writeEnd.get(), options.handedFd, ownSession, failuresWrite.get());
    }
    writeEnd.reset();
    failuresWrite.reset();
    int why = 0;
    ssize_t told;
    while ((told = ::read(failuresRead.get(), &why, sizeof why)) < 0 && errno == EINTR) {
    }
    if (told == static_cast<ssize_t>(sizeof why)) {
        waitFor(child);
        throw std::runtime_error(
            kitText(language, KitMessage::cannotStartProgram, std::vector<std::string>{argv[0], std::strerror(why)}));
    }

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(options.secondsAllowed);
    std::string pending;
    char buffer[4096];
    for (;;) {
        int wait = -1;
        if (options.secondsAllowed > 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            // Its time is up: nothing it would still do is wanted, and the kit says so at once.
            if (left <= 0) {
                ::kill(-child, SIGKILL);
                return {waitFor(child), true};
            }
            wait = static_cast<int>(left);
        }
        pollfd watched[2] = {{readEnd.get(), POLLIN, 0}, {options.stopFd, POLLIN, 0}};
        const int ready = ::poll(watched, options.stopFd >= 0 ? 2 : 1, wait);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (ready == 0) continue;  // the deadline is looked at above
        if (options.stopFd >= 0 && watched[1].revents != 0) return {stop(child), false};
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
    return {waitFor(child), false};
}

int runProgram(const std::vector<std::string>& argv, const std::function<void(std::string_view line)>& onLine,
               int stopFd, rt::Language language) {
    ChildOptions options;
    options.stopFd = stopFd;
    return runProgram(argv, onLine, options, language).status;
}

}  // namespace kit

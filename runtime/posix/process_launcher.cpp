#include "runtime/posix/process_launcher.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <filesystem>
#include <utility>
#include <vector>

#include "runtime/posix/unique_fd.h"
#include "runtime/runtime_error.h"

extern char** environ;

namespace rt::posix {

namespace {

// The messages the two children send back through the pipe. Each is written with one write() of
// a few bytes, which a pipe delivers whole.
struct Report {
    enum Kind : int { started = 1, forkFailed, folderFailed, execFailed };
    int kind;
    int value;  // the started program's pid, or the errno of the failure
};

// Everything the children need, made before forking: after fork() only async-signal-safe calls
// may run, because another thread of this program may hold the allocator's lock.
struct ChildPlan {
    std::string program;
    std::string folder;
    std::vector<std::string> argumentStrings;
    std::vector<std::string> environmentStrings;
    std::vector<char*> argv;
    std::vector<char*> envp;
    int devNull = -1;
    int highestFd = 0;
};

std::string errnoText(int number) {
    char buffer[256];
    // The GNU variant returns a pointer to the text, which need not be the buffer.
    return ::strerror_r(number, buffer, sizeof buffer);
}

int numberForErrno(int number) {
    switch (number) {
        case ENOENT:
        case ENOTDIR:
            return error::fileNotFound;
        case EACCES:
        case EPERM:
        case EISDIR:
            return error::permissionDenied;
        case ENOEXEC:
            return error::invalidArgument;
        default:
            return error::pathAccess;
    }
}

[[noreturn]] void raiseForErrno(int number, const std::string& program) {
    throw RuntimeError(numberForErrno(number), RuntimeMessage::systemRefusedProgram, {program, errnoText(number)});
}

void report(int pipeFd, int kind, int value) {
    const Report message{kind, value};
    // Nothing useful can be done in a child whose report cannot be written.
    [[maybe_unused]] const ssize_t written = ::write(pipeFd, &message, sizeof message);
}

// Runs in the grandchild: only async-signal-safe calls from here to execve().
[[noreturn]] void becomeProgram(const ChildPlan& plan, int pipeFd) {
    // Ignored signals stay ignored across execve() and handlers would become defaults anyway, so
    // every disposition is set back to the default explicitly. The mask is still full here, as
    // the parent blocked everything before forking, so no handler of ours can run in between.
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP) ::sigaction(signal, &defaultAction, nullptr);
    }

    if (plan.devNull >= 0) {
        if (plan.devNull == STDIN_FILENO) {
            ::fcntl(STDIN_FILENO, F_SETFD, 0);
        } else {
            ::dup2(plan.devNull, STDIN_FILENO);
        }
    }
    // Every descriptor above stderr, the pipe included, is closed by execve() itself; a failed
    // execve() still has the pipe to report through.
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        for (int fd = 3; fd <= plan.highestFd; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }

    if (::chdir(plan.folder.c_str()) != 0) {
        report(pipeFd, Report::folderFailed, errno);
        ::_exit(127);
    }
    sigset_t empty;
    sigemptyset(&empty);
    ::sigprocmask(SIG_SETMASK, &empty, nullptr);
    ::execve(plan.program.c_str(), plan.argv.data(), plan.envp.data());
    report(pipeFd, Report::execFailed, errno);
    ::_exit(127);
}

// Runs in the first child, which exists only to put the program in a new session and to leave
// it without a parent that could forget to wait for it.
[[noreturn]] void startGrandchild(const ChildPlan& plan, int pipeFd) {
    ::setsid();
    const pid_t pid = ::fork();
    if (pid == 0) becomeProgram(plan, pipeFd);
    if (pid < 0) {
        report(pipeFd, Report::forkFailed, errno);
        ::_exit(1);
    }
    report(pipeFd, Report::started, pid);
    ::_exit(0);
}

std::string findProgram(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    // A bare name is a program of the system's search folders, never a file in the current one.
    if (std::optional<std::string> found = SystemProgramLookup().searchPath(program)) return *found;
    throw RuntimeError(error::fileNotFound, RuntimeMessage::fileNotFound, {program});
}

// The checks the parent can make itself give clearer errors than the child's errno would, and
// start nothing when they fail.
std::filesystem::path checkProgram(const ResolvedCommand& request) {
    const auto holdsNul = [](const std::string& text) { return text.find('\0') != std::string::npos; };
    if (holdsNul(request.program)) {
        throw RuntimeError(error::invalidArgument, RuntimeMessage::programNameHoldsNul);
    }
    for (const std::string& argument : request.arguments) {
        if (holdsNul(argument)) {
            throw RuntimeError(error::invalidArgument, RuntimeMessage::argumentHoldsNul, {request.program});
        }
    }
    if (request.program.empty()) throw RuntimeError(error::fileNotFound, RuntimeMessage::fileNotFound, {""});

    const std::string found = findProgram(request.program);
    std::error_code failure;
    std::filesystem::path program = std::filesystem::absolute(found, failure);
    if (failure) program = found;

    struct stat info {};
    if (::stat(program.c_str(), &info) != 0) {
        const int reason = errno;
        if (reason == ENOENT || reason == ENOTDIR) {
            throw RuntimeError(error::fileNotFound, RuntimeMessage::fileNotFound, {request.program});
        }
        if (reason == EACCES)
            throw RuntimeError(error::permissionDenied, RuntimeMessage::permissionDenied, {request.program});
        raiseForErrno(reason, request.program);
    }
    if (!S_ISREG(info.st_mode) || ::faccessat(AT_FDCWD, program.c_str(), X_OK, AT_EACCESS) != 0) {
        throw RuntimeError(error::permissionDenied, RuntimeMessage::permissionDenied, {request.program});
    }
    return program;
}

}  // namespace

long startDetached(const ResolvedCommand& request) {
    const std::filesystem::path program = checkProgram(request);

    ChildPlan plan;
    plan.program = program.string();
    // A program on a disc finds its files beside itself, as it would where the forms come from.
    std::string folder = request.workingFolder.empty() ? program.parent_path().string() : request.workingFolder;
    // Assigned whole: GCC 12 takes assigning "." into a used string for an overlapping copy (-Wrestrict).
    plan.folder = folder.empty() ? std::string(".") : std::move(folder);
    plan.argumentStrings.push_back(plan.program);
    plan.argumentStrings.insert(plan.argumentStrings.end(), request.arguments.begin(), request.arguments.end());
    for (char** variable = environ; variable != nullptr && *variable != nullptr; ++variable) {
        plan.environmentStrings.emplace_back(*variable);
    }
    for (std::string& text : plan.argumentStrings) plan.argv.push_back(text.data());
    plan.argv.push_back(nullptr);
    for (std::string& text : plan.environmentStrings) plan.envp.push_back(text.data());
    plan.envp.push_back(nullptr);
    const UniqueFd devNull(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    plan.devNull = devNull.get();
    struct rlimit limit {};
    plan.highestFd = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                         ? static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 20)) - 1
                         : 65535;

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) raiseForErrno(errno, request.program);
    UniqueFd readEnd(pipeFds[0]);
    UniqueFd writeEnd(pipeFds[1]);

    // Blocking every signal around fork() keeps this program's handlers from running in the child
    // before it has set them back to the defaults.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t intermediate = ::fork();
    if (intermediate == 0) startGrandchild(plan, writeEnd.get());
    const int forkErrno = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (intermediate < 0) {
        throw RuntimeError(error::internal, RuntimeMessage::cannotStartBecause,
                           {request.program, errnoText(forkErrno)});
    }

    // Only the children may hold the write end now, so the reads below end when both are gone:
    // the first child by exiting, the program by execve() closing it.
    writeEnd.reset();
    int status = 0;
    while (::waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
    }

    long pid = 0;
    int failureKind = 0;
    int failureErrno = 0;
    Report message{};
    std::size_t have = 0;
    for (;;) {
        const ssize_t got = ::read(readEnd.get(), reinterpret_cast<char*>(&message) + have, sizeof message - have);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        have += static_cast<std::size_t>(got);
        if (have < sizeof message) continue;
        have = 0;
        if (message.kind == Report::started) {
            pid = message.value;
        } else if (failureKind == 0) {
            failureKind = message.kind;
            failureErrno = message.value;
        }
    }

    if (failureKind == Report::forkFailed) {
        throw RuntimeError(error::internal, RuntimeMessage::cannotStartBecause,
                           {request.program, errnoText(failureErrno)});
    }
    if (failureKind != 0) raiseForErrno(failureErrno, request.program);
    if (pid <= 0) throw RuntimeError(error::internal, RuntimeMessage::cannotStart, {request.program});
    return pid;
}

long startCommandLine(const ProcessRequest& request) {
    return startDetached(resolveCommandLine(request, SystemProgramLookup()));
}

void openAddressDetached(const std::string& address, const ProgramLookup& lookup) {
    const std::optional<std::string> opener = lookup.searchPath("xdg-open");
    if (!opener) return;
    try {
        startDetached(ResolvedCommand{*opener, {address}, 1});
    } catch (const std::exception&) {
        // The forms never learn whether an address opened; a failure changes nothing for them.
    }
}

void openAddressDetached(const std::string& address) { openAddressDetached(address, SystemProgramLookup()); }

}  // namespace rt::posix

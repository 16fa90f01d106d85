#pragma once

// What the benchmark drivers need to know about a program they start: when it started, how much
// processor time and memory it has used, and how often its threads went to sleep. Everything is
// read from the kernel from outside, so the measured program needs no help from itself.

#include <sys/resource.h>
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// Seconds on the monotonic clock.
double now();
void sleepFor(double seconds);

// Starts `argv[0]` (looked up in PATH when it has no slash) with the given arguments and this
// process's environment, without any shell. Standard input is /dev/null; standard output and
// error go to `logPath` (appended). Returns the process id, or -1 with errno set.
pid_t spawn(const std::vector<std::string>& argv, const std::string& logPath);

// The file the programs a benchmark starts write their output to: `given` when it is not empty,
// else programs.log in a folder of its own made under $TMPDIR (named discmenu-NAME-XXXXXX), so that
// two runs at once never write into one file. Empty, with the reason on standard error, when no
// folder can be made.
std::string logFileOr(const std::string& given, const std::string& name);

// The outcome of a finished child.
struct Exit {
    int status = 0;
    rusage usage{};
    double cpuSeconds() const;  // user + system of all its threads
    long maxRssKiB() const { return usage.ru_maxrss; }
};
// Waits for the child without blocking; empty while it still runs.
std::optional<Exit> reap(pid_t pid);
// Waits for the child for at most `timeout` seconds.
std::optional<Exit> waitFor(pid_t pid, double timeout);
// Kills the child and collects it.
Exit killAndReap(pid_t pid);

// User + system time of the whole process so far, exited threads included. Uses the process's
// CPU clock (nanoseconds) and falls back to /proc/<pid>/stat (clock ticks).
std::optional<double> cpuSeconds(pid_t pid);
// A field of /proc/<pid>/status in kibibytes, e.g. "VmHWM".
std::optional<long> statusKiB(pid_t pid, const std::string& field);

// Context switches per thread, read from /proc/<pid>/task/*/status.
struct Switches {
    std::map<pid_t, std::pair<long, long>> perThread;  // voluntary, involuntary
    std::map<pid_t, std::string> names;                // from /proc/<pid>/task/<tid>/comm
};
Switches readSwitches(pid_t pid);
// Switches made between two readings. A thread that appeared counts from zero; one that ended
// in between cannot be counted, and is reported in `threadsEnded`.
struct SwitchDelta {
    long voluntary = 0;
    long involuntary = 0;
    int threads = 0;
    int threadsEnded = 0;
    std::string busiest;  // "name(tid)=voluntary" for every thread that switched, most first
};
SwitchDelta switchesBetween(const Switches& before, const Switches& after);

double median(std::vector<double> values);
// a / b with two decimals, or "-" when either is unknown or b is not positive.
std::string ratio(double a, double b);

}  // namespace bench

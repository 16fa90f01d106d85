#include "bench/process_probe.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace bench {

double now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void sleepFor(double seconds) {
    if (seconds <= 0) return;
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(seconds);
    ts.tv_nsec = static_cast<long>((seconds - static_cast<double>(ts.tv_sec)) * 1e9);
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

pid_t spawn(const std::vector<std::string>& argv, const std::string& logPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);

    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = -1;
    const int rc = argv[0].find('/') == std::string::npos
                       ? posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ)
                       : posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    return pid;
}

std::string logFileOr(const std::string& given, const std::string& name) {
    if (!given.empty()) return given;
    std::error_code error;
    std::string folder = (std::filesystem::temp_directory_path(error) / ("discmenu-" + name + "-XXXXXX")).string();
    if (error || !mkdtemp(folder.data())) {
        std::fprintf(stderr, "%s: cannot make a folder for the programs' output in %s: %s\n", name.c_str(),
                     folder.c_str(), std::strerror(error ? error.value() : errno));
        return {};
    }
    return folder + "/programs.log";
}

double Exit::cpuSeconds() const {
    auto secs = [](const timeval& tv) {
        return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
    };
    return secs(usage.ru_utime) + secs(usage.ru_stime);
}

std::optional<Exit> reap(pid_t pid) {
    Exit exit;
    const pid_t got = wait4(pid, &exit.status, WNOHANG, &exit.usage);
    if (got == pid) return exit;
    return std::nullopt;
}

std::optional<Exit> waitFor(pid_t pid, double timeout) {
    const double deadline = now() + timeout;
    for (;;) {
        if (auto exit = reap(pid)) return exit;
        if (now() >= deadline) return std::nullopt;
        sleepFor(0.005);
    }
}

Exit killAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    Exit exit;
    while (wait4(pid, &exit.status, 0, &exit.usage) < 0 && errno == EINTR) {
    }
    return exit;
}

std::optional<double> cpuSeconds(pid_t pid) {
    clockid_t clock;
    timespec ts{};
    if (clock_getcpuclockid(pid, &clock) == 0 && clock_gettime(clock, &ts) == 0) {
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    }
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    // The command name may hold spaces; the fields after it are plain numbers.
    const auto close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) {
            stime = std::stoull(field);
            return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
        }
    }
    return std::nullopt;
}

namespace {

std::optional<long> statusField(const std::string& path, const std::string& field) {
    std::ifstream in(path);
    std::string line;
    const std::string key = field + ":";
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) == 0) return std::stol(line.substr(key.size()));
    }
    return std::nullopt;
}

}  // namespace

std::optional<long> statusKiB(pid_t pid, const std::string& field) {
    return statusField("/proc/" + std::to_string(pid) + "/status", field);
}

Switches readSwitches(pid_t pid) {
    Switches result;
    const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(taskDir.c_str());
    if (!dir) return result;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string status = taskDir + "/" + entry->d_name + "/status";
        const auto voluntary = statusField(status, "voluntary_ctxt_switches");
        const auto involuntary = statusField(status, "nonvoluntary_ctxt_switches");
        if (!voluntary || !involuntary) continue;
        const pid_t tid = std::stoi(entry->d_name);
        result.perThread[tid] = {*voluntary, *involuntary};
        std::ifstream comm(taskDir + "/" + entry->d_name + "/comm");
        std::getline(comm, result.names[tid]);
    }
    closedir(dir);
    return result;
}

SwitchDelta switchesBetween(const Switches& before, const Switches& after) {
    SwitchDelta delta;
    std::vector<std::pair<long, std::string>> switched;
    for (const auto& [tid, counts] : after.perThread) {
        auto earlier = before.perThread.find(tid);
        const std::pair<long, long> base =
            earlier == before.perThread.end() ? std::pair<long, long>{0, 0} : earlier->second;
        delta.voluntary += counts.first - base.first;
        delta.involuntary += counts.second - base.second;
        ++delta.threads;
        if (counts.first > base.first) {
            auto name = after.names.find(tid);
            switched.emplace_back(
                counts.first - base.first,
                (name == after.names.end() ? std::string("?") : name->second) + "(" + std::to_string(tid) + ")");
        }
    }
    std::sort(switched.begin(), switched.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [count, who] : switched) {
        if (!delta.busiest.empty()) delta.busiest += ", ";
        delta.busiest += who + "=" + std::to_string(count);
    }
    for (const auto& [tid, counts] : before.perThread) {
        if (!after.perThread.contains(tid)) ++delta.threadsEnded;
    }
    return delta;
}

double median(std::vector<double> values) {
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }), values.end());
    if (values.empty()) return std::nan("");
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

std::string ratio(double a, double b) {
    if (std::isnan(a) || std::isnan(b) || b <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", a / b);
    return text;
}

}  // namespace bench

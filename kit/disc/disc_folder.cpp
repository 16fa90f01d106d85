#include "kit/disc/disc_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "kit/messages/kit_messages.h"
#include "kit/messages/printable.h"
#include "runtime/posix/disc_names.h"

namespace kit {

namespace {

struct StatResult {
    bool found = false;
    struct stat info {};
};

StatResult statOf(const std::string& path) {
    StatResult result;
    result.found = ::stat(path.c_str(), &result.info) == 0;
    return result;
}

// The first `count` bytes of the file, fewer when it is shorter; empty when it cannot be read.
std::string firstBytes(const std::string& path, std::size_t count) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return {};
    std::string bytes(count, '\0');
    const ssize_t got = ::read(fd, bytes.data(), count);
    ::close(fd);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};

}  // namespace

std::optional<DiscFolder> DiscFolder::open(const std::string& path, std::string& why, rt::Language language) {
    const StatResult folder = statOf(path);
    if (!folder.found) {
        const int failed = errno;
        why = kitText(language, KitMessage::noFolder,
                      std::vector<std::string>{printableName(path), std::strerror(failed)});
        return std::nullopt;
    }
    if (!S_ISDIR(folder.info.st_mode)) {
        why = kitText(language, KitMessage::notAFolder, std::vector<std::string>{printableName(path)});
        return std::nullopt;
    }
    const std::unique_ptr<char, FreeDeleter> real(::realpath(path.c_str(), nullptr));
    if (!real) {
        const int failed = errno;
        why = kitText(language, KitMessage::cannotReadFolder,
                      std::vector<std::string>{printableName(path), std::strerror(failed)});
        return std::nullopt;
    }
    DiscFolder disc{real.get(), {"Linux", false}, {"Windows", false}};
    disc.onLinux.served = isLinuxProgram(disc.path + "/" + linuxProgramName);
    disc.onWindows.served = isWindowsProgram(disc.path + "/" + windowsProgramName);
    return disc;
}

std::string DiscFolder::find(const std::string& relative) const {
    return rt::posix::findIgnoringCase(path + "/" + relative, path);
}

std::string DiscFolder::onDisc(const std::string& inside) const {
    if (inside.size() > path.size() && inside.starts_with(path) && inside[path.size()] == '/') {
        return printableName(inside.substr(path.size() + 1));
    }
    return printableName(inside);
}

bool DiscFolder::holds(const std::string& inside) const {
    // The part of the path that exists is followed through its links; the rest, which the disc
    // lacks anyway, is taken as written.
    std::error_code failed;
    const std::string real = std::filesystem::weakly_canonical(inside, failed).string();
    return !failed && real.size() > path.size() && real.starts_with(path) && real[path.size()] == '/';
}

std::string DiscFolder::whyNotOnDisc(const std::string& inside, rt::Language language) const {
    // Each part of the path in turn, as the system follows it: a link met on the way is what the
    // image would hold in the file's place.
    std::size_t end = inside.starts_with(path + "/") ? path.size() : inside.size();
    while (end < inside.size()) {
        end = std::min(inside.find('/', end + 1), inside.size());
        const std::string part = inside.substr(0, end);
        struct stat info {};
        if (::lstat(part.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) continue;
        std::error_code ignored;
        const std::string target = printableName(std::filesystem::read_symlink(part, ignored).string());
        const std::string reached =
            part == inside
                ? kitText(language, KitMessage::symbolicLinkTo, std::vector<std::string>{target})
                : kitText(language, KitMessage::reachedThroughLink, std::vector<std::string>{onDisc(part), target});
        return kitText(language, KitMessage::imageHoldsTheLink, std::vector<std::string>{reached});
    }
    if (!holds(inside)) return kitText(language, KitMessage::liesOutsideDisc);
    return {};
}

bool reportIfNotOnDisc(const DiscFolder& disc, const std::string& path, const std::string& topic, Report& report) {
    const std::string problem = disc.whyNotOnDisc(path, report.language());
    if (problem.empty()) return false;
    report.add(Severity::error, topic, disc.onDisc(path) + " " + problem);
    return true;
}

bool isRegularFile(const std::string& path) {
    const StatResult file = statOf(path);
    return file.found && S_ISREG(file.info.st_mode);
}

bool isPlainFile(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isExecutableHere(const std::string& path) {
    const StatResult file = statOf(path);
    return file.found && S_ISREG(file.info.st_mode) && (file.info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

bool isLinuxProgram(const std::string& path) {
    if (!isExecutableHere(path)) return false;
    const std::string magic = firstBytes(path, 4);
    return magic ==
               "\x7f"
               "ELF" ||
           magic.starts_with("#!");
}

bool isWindowsProgram(const std::string& path) { return isRegularFile(path) && firstBytes(path, 2) == "MZ"; }

bool canRead(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    char byte;
    const bool readable = ::read(fd, &byte, 1) >= 0;
    ::close(fd);
    return readable;
}

std::string readableSize(std::uint64_t bytes, rt::Language language) {
    const char* units[] = {"", "KB", "MB", "GB", "TB"};  // below a kilobyte the bytes are counted
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    while (value >= 1000 && unit + 1 < std::size(units)) {
        value /= 1000;
        ++unit;
    }
    if (unit == 0) return kitText(language, KitMessage::byteCount, std::vector<std::string>{std::to_string(bytes)});
    char text[32];
    std::snprintf(text, sizeof text, value < 10 ? "%.2f %s" : "%.1f %s", value, units[unit]);
    return text;
}

}  // namespace kit

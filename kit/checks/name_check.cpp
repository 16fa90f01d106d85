#include "kit/checks/name_check.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "kit/messages/printable.h"
#include "kit/writing/file_in_place.h"
#include "runtime/text/ascii_case.h"
#include "runtime/text/utf8.h"

namespace kit {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t jolietLongestName = 64;
constexpr std::string_view forbiddenByWindows = "<>:\"\\|?*";

// Characters a Windows name carries in UTF-16: those beyond the basic plane take two.
std::size_t utf16Length(std::string_view name) {
    std::size_t units = 0;
    for (const rt::CodePoint& point : rt::decodeUtf8(name)) units += point.value > 0xFFFF ? 2 : 1;
    return units;
}

// What is wrong with a single name for a Windows reader; empty when nothing.
std::string nameProblem(const std::string& name, const Report& report) {
    if (!rt::isValidUtf8(name)) return report.say(KitMessage::nameNotUtf8);
    if (utf16Length(name) > jolietLongestName) {
        return report.say(KitMessage::nameTooLong,
                          {std::to_string(utf16Length(name)), std::to_string(jolietLongestName)});
    }
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20) return report.say(KitMessage::nameHoldsControlCharacter);
        if (forbiddenByWindows.find(c) != std::string_view::npos) {
            return report.say(KitMessage::nameHoldsForbidden, {std::string(1, c)});
        }
    }
    if (name.back() == ' ' || name.back() == '.') return report.say(KitMessage::nameEndsInBlankOrDot);
    return {};
}

struct Tally {
    std::uint64_t bytes = 0;
    std::size_t files = 0;
    std::size_t folders = 0;
    bool problems = false;
};

void walk(const DiscFolder& disc, const fs::path& folder, Tally& tally, Report& report) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) {
        report.add(Severity::error, disc.onDisc(folder.string()), KitMessage::folderCannotBeRead, {error.message()});
        tally.problems = true;
        return;
    }
    std::map<std::string, std::string> byFoldedName;
    for (const fs::directory_entry& entry : entries) {
        const std::string path = entry.path().string();
        const std::string name = entry.path().filename().string();
        const std::string shown = disc.onDisc(path);
        // What a kit run stopped midway left (a program half written, a scratch folder) must not
        // reach a disc: it is reported once, whatever it holds.
        if (name.starts_with(kitWorkPrefix)) {
            report.add(Severity::error, shown, KitMessage::kitLeftover);
            tally.problems = true;
            continue;
        }
        if (std::string problem = nameProblem(name, report); !problem.empty()) {
            report.add(Severity::error, shown, problem);
            tally.problems = true;
        }
        const auto [twin, first] = byFoldedName.emplace(rt::lowerAscii(name), name);
        if (!first) {
            report.add(Severity::error, shown, KitMessage::differsOnlyInCase, {printableName(twin->second)});
            tally.problems = true;
        }
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) continue;
        if (S_ISLNK(info.st_mode)) {
            std::error_code ignored;
            const fs::path target = fs::read_symlink(entry.path(), ignored);
            const std::string to = report.say(KitMessage::symbolicLinkTo, {printableName(target.string())});
            if (target.is_absolute()) {
                report.add(Severity::error, shown, KitMessage::linkIsAbsolute, {to});
            } else if (!disc.holds((folder / target).string())) {
                report.add(Severity::error, shown, KitMessage::linkLeadsOutside, {to});
            } else {
                report.add(Severity::warning, shown, KitMessage::linkUnseenOnWindows, {to});
            }
            tally.problems = true;
        } else if (S_ISDIR(info.st_mode)) {
            ++tally.folders;
            walk(disc, entry.path(), tally, report);
        } else if (!S_ISREG(info.st_mode)) {
            report.add(Severity::error, shown, KitMessage::neitherFileNorFolder);
            tally.problems = true;
        } else {
            ++tally.files;
            tally.bytes += static_cast<std::uint64_t>(info.st_size);
            if (!canRead(path)) {
                report.add(Severity::error, shown, KitMessage::fileCannotBeRead);
                tally.problems = true;
            }
        }
    }
}

}  // namespace

void checkNamesAndSize(const DiscFolder& disc, const DiscLimits& limits, Report& report) {
    Tally tally;
    walk(disc, disc.path, tally, report);
    if (!tally.problems) {
        report.add(Severity::ok, report.say(KitMessage::topicNames), KitMessage::namesFit,
                   {std::to_string(tally.files), std::to_string(tally.folders + 1)});
    }
    const std::string total = readableSize(tally.bytes, report.language());
    if (tally.bytes > limits.dvdBytes) {
        report.add(Severity::error, report.say(KitMessage::topicSize), KitMessage::moreThanADvd,
                   {total, readableSize(limits.dvdBytes, report.language())});
    } else if (tally.bytes > limits.cdBytes) {
        report.add(
            Severity::note, report.say(KitMessage::topicSize), KitMessage::needsADvd,
            {total, readableSize(limits.dvdBytes, report.language()), readableSize(limits.cdBytes, report.language())});
    } else {
        report.add(Severity::ok, report.say(KitMessage::topicSize), KitMessage::fitsACd,
                   {total, readableSize(limits.cdBytes, report.language())});
    }
}

}  // namespace kit

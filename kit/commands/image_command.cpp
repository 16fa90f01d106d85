#include "kit/commands/image_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/checks/menu_check.h"
#include "kit/commands/kit_commands.h"
#include "kit/messages/kit_messages.h"
#include "kit/messages/printable.h"
#include "kit/process/child_process.h"
#include "kit/process/stop_signals.h"
#include "kit/writing/pending_image.h"
#include "runtime/posix/command_line.h"

namespace kit {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t longestLabel = 32;

// A folder of our own for the files the image adds, removed with everything in it. What it
// cannot do it says in `language`, as the rest of the command does.
class StagingFolder {
public:
    explicit StagingFolder(rt::Language language) : language_(language) {
        std::string pattern = (fs::temp_directory_path() / "discmenu-kit-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error(kitText(language_, KitMessage::cannotMakeTemporaryFolder,
                                             std::vector<std::string>{std::strerror(errno)}));
        }
        path_ = pattern;
    }
    ~StagingFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    std::string write(const std::string& name, const std::string& text, fs::perms mode) const {
        const fs::path file = path_ / name;
        std::ofstream stream(file, std::ios::binary);
        stream << text;
        stream.close();
        if (!stream)
            throw std::runtime_error(
                kitText(language_, KitMessage::cannotWriteFile, std::vector<std::string>{file.string()}));
        fs::permissions(file, mode);
        return file.string();
    }

private:
    rt::Language language_;
    fs::path path_;
};

// Windows' AutoPlay reads this; lines end in CR LF as its INF files do.
// The disc's icon is the publisher's, from the menu file, when there is one; else the program's own.
constexpr const char* menuIconName = "discmenu.ico";

std::string autorunInf(const std::string& label, bool publishersIcon) {
    return std::string("[autorun]\r\nopen=discmenu.exe\r\nicon=") + (publishersIcon ? menuIconName : "discmenu.exe,0") +
           "\r\nlabel=" + label + "\r\n";
}

// A desktop that finds an executable `autorun` at a disc's root asks the reader whether to run it.
// It may start it from anywhere, so the script goes to its own folder first.
constexpr const char* autorunScript =
    "#!/bin/sh\n"
    "# Starts the disc's menu from the disc's own folder.\n"
    "cd \"$(dirname \"$0\")\" && exec ./discmenu\n";

bool validLabel(const std::string& label) {
    if (label.empty() || label.size() > longestLabel) return false;
    for (char c : label) {
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

std::string absolute(const std::string& path) {
    std::error_code ignored;
    return fs::absolute(path, ignored).lexically_normal().string();
}

// Whether `path` lies inside `folder`, both without symbolic links in their folders.
bool inside(const std::string& path, const std::string& folder) {
    std::error_code ignored;
    const fs::path parent = fs::weakly_canonical(fs::path(path).parent_path(), ignored);
    const std::string text = parent.string();
    return text == folder || text.starts_with(folder + "/");
}

// "xorriso : UPDATE : Writing:  1961s   44.1%   fifo ..." gives 44.
std::optional<int> writtenPercent(std::string_view line) {
    static const std::regex percent(R"(Writing:.*?\s([0-9]+)(\.[0-9]+)?%)");
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_search(line.begin(), line.end(), match, percent)) return std::nullopt;
    return std::stoi(match[1].str());
}

}  // namespace

std::string labelFromFolder(const std::string& folderName) {
    std::string label;
    for (char c : folderName) {
        if (label.size() == longestLabel) break;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        label += (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
    }
    return label.empty() ? "DISC" : label;
}

int makeImage(const ImageRequest& request, std::ostream& out, std::ostream& err) {
    const rt::Language language = request.check.language;
    std::string why;
    const std::optional<DiscFolder> disc = DiscFolder::open(request.folder, why, language);
    if (!disc) {
        err << "discmenu-kit: " << why << '\n';
        return 2;
    }
    const std::string label = request.label.empty() ? labelFromFolder(fs::path(disc->path).filename()) : request.label;
    if (!validLabel(label)) {
        err << "discmenu-kit: "
            << kitText(language, KitMessage::labelNotPrintable,
                       std::vector<std::string>{printableText(label), std::to_string(longestLabel)})
            << '\n';
        return 2;
    }
    const std::string output = absolute(request.output);
    const std::string shownOutput = printableName(output);
    if (inside(output, disc->path)) {
        err << "discmenu-kit: " << kitText(language, KitMessage::imageInsideDisc, std::vector<std::string>{shownOutput})
            << '\n';
        return 2;
    }
    // Told early, before the check; the image takes the name only once whole (see PendingImage).
    struct stat existing {};
    if (::lstat(output.c_str(), &existing) == 0) {
        if (!request.force || !S_ISREG(existing.st_mode)) {
            err << "discmenu-kit: "
                << kitText(language, S_ISREG(existing.st_mode) ? KitMessage::outputExists : KitMessage::outputNotAFile,
                           std::vector<std::string>{shownOutput})
                << '\n';
            return 2;
        }
    }
    const std::optional<std::string> xorriso = rt::posix::SystemProgramLookup().searchPath("xorriso");
    if (!xorriso) {
        err << "discmenu-kit: " << kitText(language, KitMessage::xorrisoNotInstalled) << '\n';
        return 2;
    }

    const Report report = checkDisc(*disc, request.check);
    if (!report.passes()) {
        report.print(err);
        err << "discmenu-kit: "
            << kitText(language, KitMessage::failsTheCheck, std::vector<std::string>{printableName(disc->path)})
            << '\n';
        return 1;
    }

    std::uintmax_t bytes = 0;
    try {
        // Made first, so it ends last: a signal held back meanwhile is delivered only once the
        // staging folder and the unfinished image are gone.
        const StopSignals stopSignals(language);
        PendingImage image(output, language);
        const StagingFolder staging(language);
        std::vector<std::string> argv{*xorriso,
                                      "-no_rc",
                                      "-abort_on",
                                      "FAILURE",
                                      "-report_about",
                                      "UPDATE",
                                      "-outdev",
                                      "stdio:" + image.path(),
                                      "-volid",
                                      label,
                                      "-joliet",
                                      "on",
                                      "-rockridge",
                                      "on",
                                      "-compliance",
                                      "iso_9660_level=3",
                                      "-map",
                                      disc->path,
                                      "/"};
        const auto add = [&](const char* name, const std::string& text, fs::perms mode) {
            if (fs::exists(fs::symlink_status(disc->find(name)))) {
                out << kitText(language, KitMessage::keepingOwnFile, std::vector<std::string>{name}) << '\n';
                return;
            }
            argv.insert(argv.end(), {"-map", staging.write(name, text, mode), std::string("/") + name});
        };
        constexpr fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
        constexpr fs::perms runnable =
            readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec | fs::perms::owner_write;
        // What starts the menu by itself names the program: only a program that is a file of its
        // own, never a link the reader's system may not follow.
        const auto plainProgram = [&](const char* name) { return isPlainFile(disc->path + "/" + name); };
        if (disc->onWindows.served && plainProgram(windowsProgramName)) {
            const std::optional<std::string> icon = menuIconFile(*disc);
            if (icon) add(menuIconName, *icon, readable | fs::perms::owner_write);
            add("autorun.inf", autorunInf(label, icon.has_value()), readable | fs::perms::owner_write);
        }
        if (disc->onLinux.served && plainProgram(linuxProgramName)) add("autorun", autorunScript, runnable);

        // One progress line: rewritten in place on a terminal, else a new line every tenth.
        std::vector<std::string> messages;
        const bool terminal = ::isatty(STDOUT_FILENO) == 1;
        int shown = -1;
        const auto progress = [&](int percent) {
            if (percent == shown || (!terminal && shown >= 0 && percent / 10 == shown / 10)) return;
            shown = percent;
            out << (terminal ? "\r" : "")
                << kitText(language, KitMessage::writingImage,
                           std::vector<std::string>{shownOutput, std::to_string(percent)})
                << (terminal ? "" : "\n") << std::flush;
        };
        progress(0);
        const int status = runProgram(
            argv,
            [&](std::string_view line) {
                if (const std::optional<int> percent = writtenPercent(line)) {
                    progress(*percent);
                } else {
                    messages.emplace_back(line);
                }
            },
            stopSignals.fd(), language);
        const int signal = stopSignals.received();
        if (status == 0 && signal == 0) progress(100);
        if (terminal) out << '\n';
        if (signal != 0) {
            out.flush();
            err << "discmenu-kit: "
                << kitText(language, KitMessage::stoppedNoImage, std::vector<std::string>{::strsignal(signal)}) << '\n';
            return 128 + signal;
        }
        if (status != 0) {
            for (const std::string& message : messages) err << printableText(message) << '\n';
            err << "discmenu-kit: "
                << kitText(language, KitMessage::xorrisoFailed, std::vector<std::string>{std::to_string(status)})
                << '\n';
            return 2;
        }
        bytes = fs::file_size(image.path());
        if (const std::string failed = image.claim(request.force); !failed.empty()) {
            err << "discmenu-kit: " << kitText(language, KitMessage::noImageMade, std::vector<std::string>{failed})
                << '\n';
            return 2;
        }
    } catch (const std::exception& error) {
        err << "discmenu-kit: " << printableText(error.what()) << '\n';
        return 2;
    }
    const std::string values[] = {shownOutput, std::to_string(bytes), readableSize(bytes, language), label};
    out << kitText(language, KitMessage::wroteImage, values) << '\n';
    return 0;
}

}  // namespace kit

namespace kit {

int imageCommand(const Arguments& arguments, rt::Language language) {
    return makeImage(ImageRequest{arguments.folder, *arguments.output, arguments.label.value_or(""), arguments.force,
                                  CheckOptions{arguments.art, {}, language}},
                     std::cout, std::cerr);
}

}  // namespace kit

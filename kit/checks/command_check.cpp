#include "kit/checks/command_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "common/command_rule.h"
#include "kit/messages/printable.h"
#include "kit/windows/windows_view.h"
#include "runtime/posix/command_line.h"
#include "runtime/posix/legacy_code_page.h"
#include "runtime/posix/text_input_file.h"
#include "runtime/runtime_error.h"
#include "runtime/text/item_scanner.h"
#include "runtime/text/text_decoding.h"
#include "runtime/text/utf8.h"
#include "runtime/win32/command_line.h"

namespace kit {

namespace {

const std::string commandIniName(commandrule::configurationFile);

// The catalogue's path inside the disc folder, as the Linux program maps the menu's "\\" to "/".
std::string catalogueInFolder() {
    std::string name(commandrule::catalogue);
    std::ranges::replace(name, '\\', '/');
    return name;
}

// The start of the file, enough to hold the item the program reads.
std::string leadingBytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return {};
    std::string bytes(rt::ItemScanner::maxItemBytes + 4, '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(filled);
    return bytes;
}

// How the file is saved, as the program tells it: a byte order mark names UTF-16 or UTF-8; text
// without one is UTF-8 when it is valid UTF-8, else the legacy code page.
std::string encodingOf(const std::string& path, const Report& report) {
    std::string bytes = leadingBytes(path);
    if (bytes.starts_with("\xFF\xFE")) return report.say(KitMessage::withByteOrderMark, {"UTF-16 little-endian"});
    if (bytes.starts_with("\xFE\xFF")) return report.say(KitMessage::withByteOrderMark, {"UTF-16 big-endian"});
    if (bytes.starts_with("\xEF\xBB\xBF")) return report.say(KitMessage::withByteOrderMark, {"UTF-8"});
    // A cut at the end of what was read may split a character: judge whole lines only.
    if (bytes.size() > rt::ItemScanner::maxItemBytes) bytes.resize(bytes.find_last_of('\n') + 1);
    if (std::ranges::all_of(bytes, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return "ASCII";
    if (rt::isValidUtf8(bytes)) return "UTF-8";
    return report.say(KitMessage::legacyCodePage, {std::string(rt::posix::legacyCodePage())});
}

// What the programs drop of the item's line, as UTF-8 where it can be shown so, or nothing when the
// rest of the line is only blanks and commas: read from the same bytes by the same reader.
std::string droppedAfterItem(const std::string& path) {
    const std::string bytes = leadingBytes(path);
    rt::StringSource source(bytes);
    rt::Utf16Decoder decoder(source);
    rt::ItemScanner reader(decoder);
    if (reader.next().status != rt::ItemResult::Status::found) return {};
    std::string rest = reader.restOfLine();
    if (rest.find_first_not_of(" \t,") == std::string::npos) return {};
    rest.erase(0, rest.find_first_not_of(" \t"));
    rest.erase(rest.find_last_not_of(" \t") + 1);
    if (!rt::isValidUtf8(rest)) {
        if (std::optional<std::string> text = rt::posix::legacyToUtf8(rest)) rest = std::move(*text);
    }
    return printableText(rest);
}

std::string quotedArguments(const std::vector<std::string>& arguments, const Report& report) {
    if (arguments.empty()) return report.say(KitMessage::noArguments);
    std::string text;
    for (const std::string& argument : arguments) text += " \"" + printableText(argument) + "\"";
    return report.say(KitMessage::quotedArguments, {text});
}

// A Windows program parses its own command line: what follows its name is shown as it gets it.
std::string windowsArguments(std::string_view arguments, const Report& report) {
    while (!arguments.empty() && (arguments.front() == ' ' || arguments.front() == '\t')) arguments.remove_prefix(1);
    if (arguments.empty()) return report.say(KitMessage::noArguments);
    return report.say(KitMessage::theArguments, {printableText(arguments)});
}

void checkOnLinux(const DiscFolder& disc, const std::string& item, Report& report) {
    const std::string topic = report.say(KitMessage::topicCommandIniOnLinux);
    try {
        const rt::posix::ResolvedCommand command =
            rt::posix::resolveCommandLine(commandrule::mainContentLine(disc.path, item), commandrule::windowStyle,
                                          rt::posix::SystemProgramLookup(), disc.path);
        if (commandrule::opensFileManager(item)) {
            report.add(Severity::ok, topic, KitMessage::opensFileManager, {command.program});
        } else if (const std::string problem = disc.whyNotOnDisc(command.program, report.language());
                   !problem.empty()) {
            report.add(disc.onLinux.atMost(Severity::error), topic, disc.onDisc(command.program) + " " + problem);
        } else if (isWindowsProgram(command.program)) {
            // One file cannot be a program for both systems, and a disc for both carries the Windows
            // one: on Linux it runs only where Wine is set up to run Windows programs. That is worth
            // a warning, not a failed check, or no disc for both systems could pass.
            report.add(disc.onLinux.atMost(Severity::warning), topic, KitMessage::windowsProgramOnLinux,
                       {disc.onDisc(command.program)});
        } else if (!isLinuxProgram(command.program)) {
            report.add(
                disc.onLinux.atMost(Severity::error), topic,
                isExecutableHere(command.program) ? KitMessage::noLinuxProgram : KitMessage::noLinuxProgramRunBit,
                {disc.onDisc(command.program)});
        } else {
            report.add(Severity::ok, topic, KitMessage::startsWith,
                       {disc.onDisc(command.program), quotedArguments(command.arguments, report)});
        }
    } catch (const rt::RuntimeError& error) {
        report.add(disc.onLinux.atMost(Severity::error), topic, KitMessage::firstButtonFails,
                   {error.text(report.language())});
    }
}

// The program's own Windows rules, rt::win32::resolveCommandLine, on the disc as its Windows
// reader sees it, so that the kit reports what the program does.
void checkOnWindows(const DiscFolder& disc, const std::string& item, Report& report) {
    const std::string topic = report.say(KitMessage::topicCommandIniOnWindows);
    const WindowsView windows(disc);
    try {
        const rt::win32::WindowsCommand command =
            rt::win32::resolveCommandLine(commandrule::mainContentLine(windows.programFolder(), item),
                                          windows.programFolder(), "C:\\Windows", windows);
        const std::string passing = windowsArguments(command.arguments, report);
        const std::optional<std::string> program = windows.fileOf(command.application);
        if (!program) {  // only the file manager lies outside the disc folder
            report.add(Severity::ok, topic, KitMessage::opensExplorerWith, {passing});
        } else if (const std::string outside = disc.whyNotOnDisc(*program, report.language()); !outside.empty()) {
            report.add(disc.onWindows.atMost(Severity::error), topic, windows.name(*program) + " " + outside);
        } else if (const std::string problem = windows.whyNotStartable(*program, report.language()); !problem.empty()) {
            // A disc for both systems may name a Linux program here: its Windows readers meet the error.
            const Severity severity = isLinuxProgram(*program) ? Severity::warning : Severity::error;
            report.add(disc.onWindows.atMost(severity), topic, windows.name(*program) + " " + problem);
        } else {
            report.add(Severity::ok, topic, KitMessage::startsWith, {windows.name(*program), passing});
        }
    } catch (const rt::RuntimeError& error) {
        const std::string why = error.number() == rt::error::fileNotFound
                                    ? report.say(KitMessage::noProgramNamedBy, {printableText(item)})
                                    : printableText(error.text(report.language()));
        report.add(disc.onWindows.atMost(Severity::error), topic, KitMessage::firstButtonFails, {why});
    }
}

}  // namespace

void checkCommandIni(const DiscFolder& disc, Report& report) {
    const std::string path = disc.find(commandIniName);
    if (reportIfNotOnDisc(disc, path, commandIniName, report)) return;
    if (!isRegularFile(path)) {
        report.add(Severity::error, commandIniName, KitMessage::commandIniMissing);
        return;
    }
    std::string item;
    try {
        rt::posix::TextInputFile file(path);
        item = file.readItem();
    } catch (const rt::RuntimeError& error) {
        report.add(Severity::error, commandIniName, KitMessage::menuCannotReadIt, {error.text(report.language())});
        return;
    }
    const std::string foundAs =
        disc.onDisc(path) == commandIniName ? "" : report.say(KitMessage::foundAs, {disc.onDisc(path)});
    report.add(Severity::ok, commandIniName, KitMessage::savedAs,
               {foundAs, encodingOf(path, report), printableText(item)});
    if (const std::string dropped = droppedAfterItem(path); !dropped.empty()) {
        report.add(Severity::note, commandIniName, KitMessage::textAfterItemDropped, {dropped});
    }
    checkOnLinux(disc, item, report);
    checkOnWindows(disc, item, report);
}

void checkPrograms(const DiscFolder& disc, Report& report) {
    if (disc.onLinux.served) {
        report.add(Severity::ok, report.say(KitMessage::topicLinuxProgram), KitMessage::mayBeRun, {linuxProgramName});
    } else {
        report.add(Severity::note, report.say(KitMessage::topicLinuxProgram), KitMessage::noLinuxMenuProgram,
                   {linuxProgramName});
    }
    if (disc.onWindows.served) {
        report.add(Severity::ok, report.say(KitMessage::topicWindowsProgram), KitMessage::isAWindowsProgram,
                   {windowsProgramName});
    } else {
        report.add(Severity::note, report.say(KitMessage::topicWindowsProgram), KitMessage::noWindowsMenuProgram,
                   {windowsProgramName});
    }
    for (const char* program : {linuxProgramName, windowsProgramName}) {
        reportIfNotOnDisc(disc, disc.path + "/" + program, report.say(KitMessage::topicPrograms), report);
    }
    if (!disc.onLinux.served && !disc.onWindows.served) {
        report.add(Severity::error, report.say(KitMessage::topicPrograms), KitMessage::noMenuProgramForAnyReader);
    }

    const std::string catalogueName = catalogueInFolder();
    const std::string catalogue = disc.find(catalogueName);
    if (reportIfNotOnDisc(disc, catalogue, report.say(KitMessage::topicCatalogue), report)) return;
    if (!isRegularFile(catalogue)) {
        report.add(Severity::error, report.say(KitMessage::topicCatalogue), KitMessage::catalogueMissing,
                   {catalogueName});
        return;
    }
    const std::string onLinux = report.say(KitMessage::topicCatalogueOnLinux);
    if (isLinuxProgram(catalogue)) {
        report.add(Severity::ok, onLinux, KitMessage::mayBeRun, {disc.onDisc(catalogue)});
    } else if (isWindowsProgram(catalogue)) {
        report.add(disc.onLinux.atMost(Severity::warning), onLinux, KitMessage::windowsProgramOnLinux,
                   {disc.onDisc(catalogue)});
    } else {
        report.add(disc.onLinux.atMost(Severity::error), onLinux, KitMessage::catalogueNoLinuxProgram,
                   {disc.onDisc(catalogue)});
    }
    const std::string onWindows = report.say(KitMessage::topicCatalogueOnWindows);
    const WindowsView windows(disc);
    if (const std::string problem = windows.whyNotStartable(catalogue, report.language()); problem.empty()) {
        report.add(Severity::ok, onWindows, KitMessage::isAWindowsProgram, {windows.name(catalogue)});
    } else if (isLinuxProgram(catalogue)) {
        report.add(disc.onWindows.atMost(Severity::warning), onWindows, KitMessage::catalogueIsLinuxProgram,
                   {windows.name(catalogue)});
    } else {
        report.add(disc.onWindows.atMost(Severity::error), onWindows, KitMessage::catalogueNotStartable,
                   {windows.name(catalogue), problem});
    }
}

}  // namespace kit

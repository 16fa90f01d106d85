#include "kit/command_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "kit/printable.h"
#include "kit/windows_view.h"
#include "runtime/posix/command_line.h"
#include "runtime/posix/legacy_code_page.h"
#include "runtime/posix/text_input_file.h"
#include "runtime/runtime_error.h"
#include "runtime/utf8.h"
#include "runtime/win32/command_line.h"

namespace kit {

namespace {

constexpr const char* commandIniName = "command.ini";
constexpr const char* catalogueName = "velkbook/book.exe";

// One file cannot be a program for both systems, and a disc for both carries the Windows one: on
// Linux it runs only where Wine is set up to run Windows programs. That is worth a warning, not a
// failed check, or no disc for both systems could pass.
constexpr const char* windowsProgramOnLinux =
    " is a Windows program: on Linux it starts only where Wine runs Windows programs, else the button shows an error";

// The start of the file, enough to hold the item the program reads.
std::string leadingBytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return {};
    std::string bytes(rt::ItemReader::maxItemBytes + 4, '\0');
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
std::string encodingOf(const std::string& path) {
    std::string bytes = leadingBytes(path);
    if (bytes.starts_with("\xFF\xFE")) return "UTF-16 little-endian with a byte order mark";
    if (bytes.starts_with("\xFE\xFF")) return "UTF-16 big-endian with a byte order mark";
    if (bytes.starts_with("\xEF\xBB\xBF")) return "UTF-8 with a byte order mark";
    // A cut at the end of what was read may split a character: judge whole lines only.
    if (bytes.size() > rt::ItemReader::maxItemBytes) bytes.resize(bytes.find_last_of('\n') + 1);
    if (std::ranges::all_of(bytes, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return "ASCII";
    if (rt::isValidUtf8(bytes)) return "UTF-8";
    return std::string(rt::posix::legacyCodePage()) + ", the readers' legacy code page";
}

std::string quotedArguments(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return "no arguments";
    std::string text = "arguments";
    for (const std::string& argument : arguments) text += " \"" + printableText(argument) + "\"";
    return text;
}

// The line the menu builds from the item on the program folder, as both programs build it.
std::string commandLineFor(const std::string& programFolder, const std::string& item) {
    if (item == "explorer") return "explorer.exe " + programFolder;
    return programFolder + "\\" + item;
}

// A Windows program parses its own command line: what follows its name is shown as it gets it.
std::string windowsArguments(std::string_view arguments) {
    while (!arguments.empty() && (arguments.front() == ' ' || arguments.front() == '\t')) arguments.remove_prefix(1);
    if (arguments.empty()) return "no arguments";
    return "the arguments: " + printableText(arguments);
}

void checkOnLinux(const DiscFolder& disc, const std::string& item, Report& report) {
    const std::string topic = "command.ini on Linux";
    try {
        const rt::posix::ResolvedCommand command = rt::posix::resolveCommandLine(
            commandLineFor(disc.path, item), 1, rt::posix::SystemProgramLookup(), disc.path);
        if (item == "explorer") {
            report.add(Severity::ok, topic, "opens the disc folder in the file manager through " + command.program);
        } else if (const std::string problem = disc.whyNotOnDisc(command.program); !problem.empty()) {
            report.add(disc.onLinux.atMost(Severity::error), topic, disc.onDisc(command.program) + " " + problem);
        } else if (isWindowsProgram(command.program)) {
            report.add(disc.onLinux.atMost(Severity::warning), topic,
                       disc.onDisc(command.program) + windowsProgramOnLinux);
        } else if (!isLinuxProgram(command.program)) {
            report.add(disc.onLinux.atMost(Severity::error), topic,
                       disc.onDisc(command.program) + " is there but is no Linux program that may be run" +
                           (isExecutableHere(command.program) ? "" : " (its run bit is not set)"));
        } else {
            report.add(Severity::ok, topic,
                       "starts " + disc.onDisc(command.program) + " with " + quotedArguments(command.arguments));
        }
    } catch (const rt::RuntimeError& error) {
        report.add(disc.onLinux.atMost(Severity::error), topic,
                   std::string("the menu's first button fails: ") + error.what());
    }
}

// The program's own Windows rules, rt::win32::resolveCommandLine, on the disc as its Windows
// reader sees it, so that the kit reports what the program does.
void checkOnWindows(const DiscFolder& disc, const std::string& item, Report& report) {
    const std::string topic = "command.ini on Windows";
    const WindowsView windows(disc);
    try {
        const rt::win32::WindowsCommand command = rt::win32::resolveCommandLine(
            commandLineFor(windows.programFolder(), item), windows.programFolder(), "C:\\Windows", windows);
        const std::string passing = " with " + windowsArguments(command.arguments);
        const std::optional<std::string> program = windows.fileOf(command.application);
        if (!program) {  // only the file manager lies outside the disc folder
            report.add(Severity::ok, topic, "opens the disc folder in explorer.exe" + passing);
        } else if (const std::string outside = disc.whyNotOnDisc(*program); !outside.empty()) {
            report.add(disc.onWindows.atMost(Severity::error), topic, windows.name(*program) + " " + outside);
        } else if (const std::string problem = windows.whyNotStartable(*program); !problem.empty()) {
            // A disc for both systems may name a Linux program here: its Windows readers meet the error.
            const Severity severity = isLinuxProgram(*program) ? Severity::warning : Severity::error;
            report.add(disc.onWindows.atMost(severity), topic, windows.name(*program) + " " + problem);
        } else {
            report.add(Severity::ok, topic, "starts " + windows.name(*program) + passing);
        }
    } catch (const rt::RuntimeError& error) {
        const std::string why = error.number() == rt::error::fileNotFound
                                    ? "no program on the disc is named by \"" + printableText(item) + "\""
                                    : printableText(error.what());
        report.add(disc.onWindows.atMost(Severity::error), topic, "the menu's first button fails: " + why);
    }
}

}  // namespace

void checkCommandIni(const DiscFolder& disc, Report& report) {
    const std::string path = disc.find(commandIniName);
    if (reportIfNotOnDisc(disc, path, commandIniName, report)) return;
    if (!isRegularFile(path)) {
        report.add(Severity::error, commandIniName,
                   "missing: the menu's first button and every key show an error instead of the disc's content");
        return;
    }
    std::string item;
    try {
        rt::posix::TextInputFile file(path);
        item = file.readItem();
    } catch (const rt::RuntimeError& error) {
        report.add(Severity::error, commandIniName, std::string("the menu cannot read it: ") + error.what());
        return;
    }
    const std::string foundAs = disc.onDisc(path) == commandIniName ? "" : "found as " + disc.onDisc(path) + ", ";
    report.add(Severity::ok, commandIniName,
               foundAs + "saved as " + encodingOf(path) + "; the item read is \"" + printableText(item) + "\"");
    checkOnLinux(disc, item, report);
    checkOnWindows(disc, item, report);
}

void checkPrograms(const DiscFolder& disc, Report& report) {
    if (disc.onLinux.served) {
        report.add(Severity::ok, "Linux program", std::string(linuxProgramName) + " may be run");
    } else {
        report.add(Severity::note, "Linux program",
                   std::string("no ") + linuxProgramName + " that may be run: Linux readers get no menu");
    }
    if (disc.onWindows.served) {
        report.add(Severity::ok, "Windows program", std::string(windowsProgramName) + " is a Windows program");
    } else {
        report.add(Severity::note, "Windows program",
                   std::string("no ") + windowsProgramName + ": Windows readers get no menu");
    }
    for (const char* program : {linuxProgramName, windowsProgramName}) {
        reportIfNotOnDisc(disc, disc.path + "/" + program, "programs", report);
    }
    if (!disc.onLinux.served && !disc.onWindows.served) {
        report.add(Severity::error, "programs", "the disc has no menu program for any reader");
    }

    const std::string catalogue = disc.find(catalogueName);
    if (reportIfNotOnDisc(disc, catalogue, "catalogue", report)) return;
    if (!isRegularFile(catalogue)) {
        report.add(Severity::error, "catalogue",
                   std::string(catalogueName) + " is missing: the menu's catalogue button shows an error");
        return;
    }
    if (isLinuxProgram(catalogue)) {
        report.add(Severity::ok, "catalogue on Linux", disc.onDisc(catalogue) + " may be run");
    } else if (isWindowsProgram(catalogue)) {
        report.add(disc.onLinux.atMost(Severity::warning), "catalogue on Linux",
                   disc.onDisc(catalogue) + windowsProgramOnLinux);
    } else {
        report.add(
            disc.onLinux.atMost(Severity::error), "catalogue on Linux",
            disc.onDisc(catalogue) + " is no Linux program that may be run: the catalogue button shows an error");
    }
    const WindowsView windows(disc);
    if (const std::string problem = windows.whyNotStartable(catalogue); problem.empty()) {
        report.add(Severity::ok, "catalogue on Windows", windows.name(catalogue) + " is a Windows program");
    } else if (isLinuxProgram(catalogue)) {
        report.add(disc.onWindows.atMost(Severity::warning), "catalogue on Windows",
                   windows.name(catalogue) + " is a Linux program: the catalogue button shows an error on Windows");
    } else {
        report.add(disc.onWindows.atMost(Severity::error), "catalogue on Windows",
                   windows.name(catalogue) + " " + problem + ": the catalogue button shows an error");
    }
}

}  // namespace kit

/*
 * Builds a throwaway disc folder under a temporary root, starts the program from it and reads back
 * what that program launched. The constructor copies the program in and puts a recorder script in
 * a separate folder, which start() places first on PATH. start() also passes the record file's
 * path in the environment; each recorder run appends a block there, and launches() parses the
 * blocks. The disc, recorders, record and program output share that one root, which the destructor
 * deletes.
 */
#include "disc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace e2e {

namespace fs = std::filesystem;

namespace {

// Ends every record; no argument the tests pass looks like it.
constexpr const char* recordEnd = "--- end of launch ---";

// A file that does not exist reads as empty text, so launches() gives an empty list before the
// first recorder has run.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Brackets keep blanks and empty arguments visible in a failure message: a program p with
// arguments "a b" and "" shows as "p [a b] []".
std::string toString(const std::vector<Launch>& launches) {
    if (launches.empty()) return "nothing started";
    std::string text;
    for (const Launch& launch : launches) {
        text += "\n  " + launch.program;
        for (const std::string& arg : launch.args) text += " [" + arg + "]";
    }
    return text;
}

// For example, /tmp/a b/disc becomes Z:\tmp\a b\disc.
std::string windowsPath(const fs::path& path) {
    std::string text = "Z:" + path.string();
    std::ranges::replace(text, '/', '\\');
    return text;
}

std::string shownPath(const fs::path& path) {
    return programUnderTest().runner.empty() ? path.string() : windowsPath(path);
}

// mkdtemp writes the unique name over the X's in place, so the pattern has to be a modifiable
// string. The parameter is moved from here, so the body must read program_ instead.
Disc::Disc(ProgramUnderTest program) : program_(std::move(program)) {
    std::string pattern = (fs::temp_directory_path() / "discmenu e2e XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    // The program learns its folder from the kernel, which names it without symbolic links.
    root_ = fs::canonical(pattern);
    folder_ = root_ / program_.folderName;
    recorders_ = root_ / "recorders";
    record_ = root_ / "launches.txt";
    output_ = root_ / "program-output.txt";
    fs::create_directories(folder_);
    fs::create_directories(recorders_);
    const fs::path copy = folder_ / program_.fileName;
    fs::copy_file(program_.binary, copy);
    // Mode 0755, set explicitly so the copy can be executed whatever mode the source file had.
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    putOnPath("xdg-open");
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
Disc::~Disc() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

// Later puts and starts follow the new name because they build their paths from folder_. A string
// taken from onDisc() before the call still names the old folder.
void Disc::rename(const std::string& folderName) {
    const fs::path renamed = root_ / folderName;
    fs::rename(folder_, renamed);
    folder_ = renamed;
}

void Disc::putClip(const fs::path& source) {
    fs::copy_file(source, folder_ / "velk.avi", fs::copy_options::overwrite_existing);
}

// Binary mode keeps the bytes as given, "\r\n" included, and an existing file is replaced.
void Disc::putFile(const std::string& relative, const std::string& bytes) {
    const fs::path path = folder_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// mkfifo does not replace an existing entry, so a second call with the same path throws.
void Disc::putPipe(const std::string& relative) {
    const fs::path path = folder_ / relative;
    fs::create_directories(path.parent_path());
    if (::mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("cannot make a pipe at " + path.string());
}

// The shell's printf repeats its format for each operand, giving one line for $0, one per argument
// and then the end mark. The record's path is expanded when the script runs, so it must inherit
// the variable that start() sets. Arguments are kept apart by line breaks alone, so one containing
// a line break would read back as two.
void Disc::writeRecorder(const fs::path& path) const {
    fs::create_directories(path.parent_path());
    // One printf writes the whole record at once, so two launches close together cannot
    // interleave their lines in the append-only file.
    // The folder it was started in goes to a file of its own, one line a launch, in the same order.
    std::ofstream(path, std::ios::trunc) << "#!/bin/sh\n"
                                            "printf '%s\\n' \"$0\" \"$@\" '"
                                         << recordEnd
                                         << "' >> \"$E2E_LAUNCH_RECORD\"\n"
                                            "pwd >> \"$E2E_LAUNCH_RECORD.folders\"\n";
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

void Disc::putStandIn(const std::string& relative) {
    if (program_.windowsRecorder.empty()) return writeRecorder(folder_ / relative);
    const fs::path path = folder_ / relative;
    fs::create_directories(path.parent_path());
    fs::copy_file(program_.windowsRecorder, path, fs::copy_options::overwrite_existing);
}

void Disc::putOnPath(const std::string& name) { writeRecorder(recorders_ / name); }

// Lines collect until an end mark closes the record: "p", "a", mark gives program p with the one
// argument a. Lines after the last mark are left out, so a record without its end is not reported
// as a launch.
std::vector<Launch> Disc::launches() const {
    std::vector<Launch> launches;
    std::istringstream lines(readAll(record_));
    std::vector<std::string> current;
    for (std::string line; std::getline(lines, line);) {
        if (line != recordEnd) {
            current.push_back(line);
            continue;
        }
        // Guards front() and begin() + 1, which need at least one line.
        if (!current.empty()) {
            launches.push_back({current.front(), {current.begin() + 1, current.end()}});
        }
        current.clear();
    }
    return launches;
}

// A shell recorder writes its folder after its record, so just after a launch this list can be one
// entry shorter than launches().
std::vector<std::string> Disc::launchFolders() const {
    std::vector<std::string> folders;
    std::istringstream lines(readAll(record_.string() + ".folders"));
    for (std::string line; std::getline(lines, line);) folders.push_back(line);
    return folders;
}

std::unique_ptr<Process> Disc::start(const std::string& display) const {
    return start(StartOptions{.display = display});
}

// Later settings win: the program's own, then the test's, then PATH and the record variables, so a
// test cannot replace those through env.
std::unique_ptr<Process> Disc::start(const StartOptions& options) const {
    const char* path = std::getenv("PATH");
    std::map<std::string, std::string> changes = program_.env;
    for (const auto& [name, value] : options.env) changes[name] = value;
    changes["PATH"] = recorders_.string() + ":" + (path ? path : "/usr/bin:/bin");
    changes["E2E_LAUNCH_RECORD"] = record_.string();
    if (!program_.windowsRecorder.empty()) changes["E2E_WINDOWS_LAUNCH_RECORD"] = windowsPath(record_);
    if (!options.display.empty()) changes["DISPLAY"] = options.display;
    std::vector<std::string> env = environmentWith(changes);
    // Runs last, on "NAME=value" entries compared by the part before the '=', so unset removes
    // even a variable set above.
    std::erase_if(env, [&](const std::string& entry) {
        return std::ranges::find(options.unset, entry.substr(0, entry.find('='))) != options.unset.end();
    });
    // A file of the disc's own, such as its autorun script, is started as it is; the program under
    // test is started by its runner, if it has one.
    // prlimit sets the limits on itself and starts the program in its place: it is the same process.
    std::vector<std::string> argv;
    // With the limit "--as=1048576" the command is prlimit --as=1048576 -- followed by the
    // program's own command line.
    if (!options.limits.empty()) {
        argv.push_back(E2E_PRLIMIT);
        argv.insert(argv.end(), options.limits.begin(), options.limits.end());
        argv.push_back("--");
    }
    if (options.program.empty()) {
        argv.insert(argv.end(), program_.runner.begin(), program_.runner.end());
        argv.push_back(options.programAsRunnerNamesIt.empty() ? (folder_ / program_.fileName).string()
                                                              : options.programAsRunnerNamesIt);
    } else {
        argv.push_back((folder_ / options.program).string());
    }
    return std::make_unique<Process>(LaunchOptions{.argv = argv,
                                                   .env = env,
                                                   .workingFolder = root_.string(),
                                                   .outputPath = output_.string(),
                                                   .closedStreams = options.closedStreams});
}

// Empty until something has been started, since the constructor does not create the output file.
std::string Disc::programOutput() const { return readAll(output_); }

}  // namespace e2e

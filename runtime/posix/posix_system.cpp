#include "runtime/posix/posix_system.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "runtime/posix/disc_names.h"
#include "runtime/posix/native_path.h"
#include "runtime/posix/process_launcher.h"
#include "runtime/posix/text_input_file.h"
#include "runtime/posix/whole_file.h"

namespace rt::posix {

namespace {

// The folder of the file the kernel started this process from, as the kernel names it: without
// symbolic links, and the launcher's own file even once the program's code is loaded from memory.
// "." where the kernel will not say.
std::string folderOfThisProgram() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.has_parent_path()) return ".";
    return program.parent_path().string();
}

}  // namespace

PosixSystem::PosixSystem() : programFolder_(folderOfThisProgram()) {}

std::string PosixSystem::nativePath(const std::string& formPath) {
    return findIgnoringCase(posix::nativePath(formPath, programFolder_), programFolder_);
}

std::unique_ptr<TextFile> PosixSystem::openTextFile(const std::string& formPath) {
    return posix::openTextFile(formPath, programFolder_);
}

std::optional<std::vector<std::uint8_t>> PosixSystem::readFile(const std::string& formPath, std::size_t limit) {
    return readWholeFile(nativePath(formPath), limit);
}

long PosixSystem::startProcess(const ProcessRequest& request) { return startCommandLine(request); }

// The desktop's opener chooses how to show the page; the show command has no say here.
void PosixSystem::openAddress(const std::string& address, int) { openAddressDetached(address); }

void PosixSystem::logError(const std::string& title, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

}  // namespace rt::posix

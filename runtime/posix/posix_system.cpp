#include "runtime/posix/posix_system.h"

#include "runtime/posix/disc_names.h"
#include "runtime/posix/native_path.h"
#include "runtime/posix/process_launcher.h"
#include "runtime/posix/text_input_file.h"
#include "runtime/posix/whole_file.h"

namespace rt::posix {

long PosixSystem::startProcess(const ProcessRequest& request) { return startCommandLine(request); }

// The desktop's opener chooses how to show the page; the show command has no say here.
void PosixSystem::openAddress(const std::string& address, int) { openAddressDetached(address); }

std::string PosixSystem::nativePath(const std::string& formPath, const std::string& programFolder) {
    return findIgnoringCase(posix::nativePath(formPath, programFolder), programFolder);
}

std::unique_ptr<TextFile> PosixSystem::openTextFile(const std::string& formPath, const std::string& programFolder) {
    return posix::openTextFile(formPath, programFolder);
}

std::optional<std::vector<std::uint8_t>> PosixSystem::readFile(const std::string& formPath,
                                                               const std::string& programFolder, std::size_t limit) {
    return readWholeFile(nativePath(formPath, programFolder), limit);
}

}  // namespace rt::posix

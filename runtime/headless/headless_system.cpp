#include "runtime/headless/headless_system.h"

#include "runtime/runtime_error.h"

namespace rt::headless {

std::string HeadlessSystem::nativePath(const std::string& formPath) {
    return onNativePath ? onNativePath(formPath) : formPath;
}

std::unique_ptr<TextFile> HeadlessSystem::openTextFile(const std::string& formPath) {
    if (onOpenTextFile) return onOpenTextFile(formPath);
    throw RuntimeError(error::fileNotFound, RuntimeMessage::fileNotFound, {formPath});
}

std::optional<std::vector<std::uint8_t>> HeadlessSystem::readFile(const std::string& formPath, std::size_t limit) {
    if (!onReadFile) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> bytes = onReadFile(formPath);
    if (bytes && bytes->size() > limit) throw RuntimeError(error::pathAccess, RuntimeMessage::fileTooLarge, {formPath});
    return bytes;
}

long HeadlessSystem::startProcess(const ProcessRequest& request) {
    if (onStartProcess) return onStartProcess(request);
    startedProcesses.push_back(request);
    return 1000 + static_cast<long>(startedProcesses.size());
}

void HeadlessSystem::openAddress(const std::string& address, int showCommand) {
    openedAddresses.push_back(address);
    openedShowCommands.push_back(showCommand);
}

void HeadlessSystem::logError(const std::string&, const std::string& text) { errors.push_back(text); }

}  // namespace rt::headless

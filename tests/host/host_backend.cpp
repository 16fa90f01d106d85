#include "tests/host/host_backend.h"

#include "runtime/sdl/picture_decoder.h"

namespace test {

HostBackend::HostBackend() {
    onNativePath = [this](const std::string& formPath) { return system_.nativePath(formPath, folder); };
    onOpenTextFile = [this](const std::string& formPath) { return system_.openTextFile(formPath, folder); };
    onReadFile = [this](const std::string& formPath) { return system_.readFile(formPath, folder, SIZE_MAX); };
    onDecodePicture = [](std::span<const std::uint8_t> bytes) { return rt::sdl::decodePicture(bytes); };
    onStartProcess = [this](const rt::ProcessRequest& request) {
        startedPrograms.push_back(rt::posix::resolveCommandLine(request, rt::posix::SystemProgramLookup()));
        return 1000 + static_cast<long>(startedPrograms.size());
    };
}

}  // namespace test

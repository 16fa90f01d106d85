#include "tests/host/host_system.h"

#include <cstdint>

#include "runtime/posix/posix_system.h"

namespace test {

// The POSIX services are made for each request, as a test may name its disc's folder at any time.
HostSystem::HostSystem() {
    onNativePath = [this](const std::string& formPath) { return rt::posix::PosixSystem(folder).nativePath(formPath); };
    onOpenTextFile = [this](const std::string& formPath) {
        return rt::posix::PosixSystem(folder).openTextFile(formPath);
    };
    onReadFile = [this](const std::string& formPath) {
        return rt::posix::PosixSystem(folder).readFile(formPath, SIZE_MAX);
    };
    onStartProcess = [this](const rt::ProcessRequest& request) {
        startedPrograms.push_back(rt::posix::resolveCommandLine(request, rt::posix::SystemProgramLookup()));
        return 1000 + static_cast<long>(startedPrograms.size());
    };
}

}  // namespace test

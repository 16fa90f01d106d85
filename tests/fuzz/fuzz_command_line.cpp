// Feeds arbitrary command lines to the resolver, which sees whatever the disc's command.ini made
// of them, and checks its answers against a small made-up disc.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/posix/command_line.h"
#include "runtime/posix/native_path.h"
#include "runtime/runtime_error.h"

namespace {

constexpr std::string_view discFiles[] = {
    "/disc/My Folder/prog", "/disc/My", "/disc/velkbook/book.exe", "/disc/tools/viewer.exe", "tools/viewer.exe",
};

class FakeLookup final : public rt::posix::ProgramLookup {
public:
    explicit FakeLookup(bool withPrograms) : withPrograms_(withPrograms) {}
    bool isFile(const std::string& path) const override {
        for (std::string_view file : discFiles) {
            if (path == file) return true;
        }
        return false;
    }
    std::optional<std::string> searchPath(const std::string& name) const override {
        if (withPrograms_ && (name == "viewer" || name == "xdg-open")) return "/usr/bin/" + name;
        return std::nullopt;
    }

private:
    bool withPrograms_;
};

void check(bool condition) {
    if (!condition) std::abort();
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Whether `file` is a leading part of `line` that ends at a blank or at the line's end.
bool startsLine(std::string_view line, std::string_view file) {
    return line.starts_with(file) && (line.size() == file.size() || isBlank(line[file.size()]));
}

void resolveWith(std::string_view input, const FakeLookup& lookup) {
    const bool holdsNul = input.find('\0') != std::string_view::npos;
    std::string_view line = input;
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    const std::string native = rt::posix::nativePath(line);

    rt::posix::ResolvedCommand request;
    try {
        request = rt::posix::resolveCommandLine(input, 7, lookup);
    } catch (const rt::RuntimeError& e) {
        check(e.number() == (holdsNul ? rt::error::invalidArgument : rt::error::fileNotFound));
        return;
    }
    check(!holdsNul);
    check(request.windowStyle == 7);

    bool isDiscFile = false;
    for (std::string_view file : discFiles) isDiscFile = isDiscFile || request.program == file;
    if (isDiscFile) {
        // The program starts the line, and no longer file of the disc would have fitted there.
        check(startsLine(native, request.program));
        for (std::string_view file : discFiles) {
            check(file.size() <= request.program.size() || !startsLine(native, file));
        }
    } else {
        check(request.program == "/usr/bin/viewer" || request.program == "/usr/bin/xdg-open" ||
              request.program == "xdg-open");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    resolveWith(input, FakeLookup(true));
    resolveWith(input, FakeLookup(false));
    // Splitting arguments never invents text: what comes out was in the input, less blanks and quotes.
    std::size_t kept = 0;
    for (const std::string& argument : rt::posix::splitArguments(input)) kept += argument.size();
    check(kept <= size);
    return 0;
}

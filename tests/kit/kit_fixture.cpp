#include "tests/kit/kit_fixture.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "kit/child_process.h"

namespace kit_test {

namespace fs = std::filesystem;

bool KitRun::hasLine(const std::string& severity, const std::string& text) const {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(severity + " ") && line.find(text) != std::string::npos) return true;
    }
    return false;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

KitRun run(const std::vector<std::string>& argv) {
    KitRun result;
    result.status = kit::runProgram(argv, [&](std::string_view line) {
        result.output += line;
        result.output += '\n';
    });
    return result;
}

std::vector<std::string> kitCommand(const std::vector<std::string>& arguments,
                                    const std::vector<std::string>& environment) {
    std::vector<std::string> argv;
    if (!environment.empty()) {
        argv.push_back("/usr/bin/env");
        argv.insert(argv.end(), environment.begin(), environment.end());
    }
    argv.push_back(KIT_PROGRAM);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

KitRun runKit(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    return run(kitCommand(arguments, environment));
}

DiscFolder::DiscFolder() {
    std::string pattern = (fs::temp_directory_path() / "discmenu-kit-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
    folder_ = root_ / "QUORIN DISC";
    fs::create_directories(folder_);
}

DiscFolder::~DiscFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

void DiscFolder::file(const std::string& relative, const std::string& bytes) const {
    const fs::path path = folder_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void DiscFolder::linuxProgram(const std::string& relative) const {
    file(relative, "#!/bin/sh\nexit 0\n");
    fs::permissions(folder_ / relative, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add);
}

void DiscFolder::windowsProgram(const std::string& relative) const { file(relative, "MZ" + std::string(62, '\0')); }

void DiscFolder::sparseFile(const std::string& relative, std::uintmax_t size) const {
    file(relative, "");
    fs::resize_file(folder_ / relative, size);
}

void DiscFolder::copyIn(const fs::path& source, const std::string& relative) const {
    fs::create_directories((folder_ / relative).parent_path());
    fs::copy(source, folder_ / relative, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void DiscFolder::link(const std::string& relative, const fs::path& target) const {
    fs::create_directories((folder_ / relative).parent_path());
    fs::create_symlink(target, folder_ / relative);
}

void DiscFolder::remove(const std::string& relative) const { fs::remove_all(folder_ / relative); }

void DiscFolder::makeGood() const {
    linuxProgram("discmenu");
    copyIn(KIT_SAMPLE_CLIP, "velk.avi");
    file("command.ini", "explorer\r\n");
    linuxProgram("velkbook/book.exe");
}

}  // namespace kit_test

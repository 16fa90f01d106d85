#include "kit/program_files.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "kit/kit_messages.h"
#include "kit/printable.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

constexpr const char* programNames[] = {"discmenu", "discmenu.exe"};

}  // namespace

std::string programsBesideKit() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().string();
}

bool copyPrograms(const std::string& from, const std::string& disc, std::ostream& out, std::string& why,
                  rt::Language language) {
    std::error_code error;
    if (!fs::is_directory(disc, error)) {
        why = kitText(language, KitMessage::notAFolder, std::vector<std::string>{disc});
        return false;
    }
    int copied = 0;
    for (const char* name : programNames) {
        const fs::path source = fs::path(from) / name;
        if (!fs::is_regular_file(source, error)) continue;
        const fs::path target = fs::path(disc) / name;
        const fs::path part = fs::path(disc) / (std::string(name) + ".part");
        fs::copy_file(source, part, fs::copy_options::overwrite_existing, error);
        if (!error) fs::rename(part, target, error);
        if (error) {
            fs::remove(part, error);
            why = kitText(language, KitMessage::cannotCopyInto, std::vector<std::string>{source.string(), disc});
            return false;
        }
        out << kitText(language, KitMessage::copiedProgram, std::vector<std::string>{printableName(source.string())})
            << '\n';
        ++copied;
    }
    if (copied == 0) {
        why = kitText(language, KitMessage::noProgramsIn, std::vector<std::string>{from});
        return false;
    }
    return true;
}

}  // namespace kit

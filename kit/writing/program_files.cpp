#include "kit/writing/program_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "kit/disc/disc_folder.h"
#include "kit/messages/kit_messages.h"
#include "kit/messages/printable.h"
#include "kit/windows/signed_program.h"
#include "kit/writing/file_in_place.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

constexpr const char* programNames[] = {linuxProgramName, windowsProgramName};

bool isSigned(const std::string& program) {
    KitMessage ignored{};
    const std::optional<SignatureLocation> signature = findSignature(program, ignored);
    return signature && signature->size != 0;
}

}  // namespace

std::string programsBesideKit() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().string();
}

bool copyPrograms(const std::string& from, const std::string& disc, std::ostream& out, std::string& why,
                  rt::Language language, bool force) {
    std::error_code error;
    if (!fs::is_directory(disc, error)) {
        why = kitText(language, KitMessage::notAFolder, std::vector<std::string>{disc});
        return false;
    }
    // What becomes of a signed Windows program already in the disc folder is settled first, so that
    // a refusal leaves the folder as it was.
    const fs::path windowsSource = fs::path(from) / windowsProgramName;
    const fs::path windowsTarget = fs::path(disc) / windowsProgramName;
    bool keepWindowsProgram = false;
    if (isPlainFile(windowsTarget.string()) && isRegularFile(windowsSource.string()) &&
        isSigned(windowsTarget.string()) && !isSigned(windowsSource.string())) {
        keepWindowsProgram = isSignedCopyOf(windowsTarget.string(), windowsSource.string());
        if (!keepWindowsProgram && !force) {
            why = kitText(
                language, KitMessage::wouldReplaceSignedProgram,
                std::vector<std::string>{printableName(windowsTarget.string()), printableName(windowsSource.string())});
            return false;
        }
    }
    int copied = 0;
    for (const char* name : programNames) {
        const fs::path source = fs::path(from) / name;
        if (!fs::is_regular_file(source, error)) continue;
        const fs::path target = fs::path(disc) / name;
        if (keepWindowsProgram && target == windowsTarget) {
            out << kitText(language, KitMessage::keptSignedProgram,
                           std::vector<std::string>{printableName(target.string())})
                << '\n';
            ++copied;
            continue;
        }
        // A copy cut short never shows in the disc folder, however the kit ends. It keeps the
        // source's permissions, the programs' being runnable.
        struct stat sourceStatus {};
        const mode_t mode = ::stat(source.c_str(), &sourceStatus) == 0 ? sourceStatus.st_mode & 07777 : 0755;
        std::string reason;
        if (!putCopyInPlace(source.string(), target.string(), mode, reason)) {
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

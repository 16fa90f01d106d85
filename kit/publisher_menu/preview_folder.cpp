#include "kit/publisher_menu/preview_folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "kit/messages/kit_messages.h"
#include "kit/messages/printable.h"

namespace kit {

namespace fs = std::filesystem;

bool isPreviewPicture(const std::string& name) {
    // As the preview names its shots: the menu plain and with each button lit, at 100 % and 200 %.
    std::vector<std::string> names{"plain"};
    for (int n = 1; n <= 5; ++n) names.push_back("button" + std::to_string(n));
    for (const std::string& shot : names) {
        if (name == shot + ".png" || name == shot + "_2x.png") return true;
    }
    return false;
}

std::string previewFolderProblem(const std::string& menuFolder, const std::string& outFolder, rt::Language language) {
    std::error_code error;
    if (fs::equivalent(menuFolder, outFolder, error)) {
        return kitText(language, KitMessage::previewIntoMenuFolder,
                       std::vector<std::string>{printableName(menuFolder)});
    }
    if (!fs::is_directory(outFolder, error)) return {};  // made anew; a file there is refused when it is put in place
    for (const fs::directory_entry& entry : fs::directory_iterator(outFolder, error)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(error) || entry.is_symlink(error) || !isPreviewPicture(name)) {
            return kitText(language, KitMessage::previewFolderHoldsOther,
                           std::vector<std::string>{printableName(outFolder), printableName(name)});
        }
    }
    if (error) {
        return kitText(language, KitMessage::cannotReadFolder,
                       std::vector<std::string>{printableName(outFolder), error.message()});
    }
    return {};
}

StagedPreview::StagedPreview(const std::string& outFolder, rt::Language language)
    : out_(fs::absolute(outFolder).lexically_normal()), language_(language) {
    if (!out_.has_filename()) out_ = out_.parent_path();
    std::error_code error;
    fs::create_directories(out_.parent_path(), error);
    std::string pattern = (out_.parent_path() / ".discmenu-kit-preview-XXXXXX").string();
    if (error || ::mkdtemp(pattern.data()) == nullptr) {
        const std::string values[] = {printableName(out_.string()), error ? error.message() : std::strerror(errno)};
        throw std::runtime_error(kitText(language_, KitMessage::cannotMakeFolder, values));
    }
    staged_ = pattern;
}

StagedPreview::~StagedPreview() {
    std::error_code ignored;
    fs::remove_all(staged_, ignored);
}

bool StagedPreview::replace(std::string& why) {
    std::error_code error;
    const auto fails = [&](const std::string& reason) {
        why = kitText(language_, KitMessage::cannotMakeFolder, std::vector<std::string>{out_.string(), reason});
        return false;
    };
    if (fs::exists(fs::symlink_status(out_, error)) && !fs::is_directory(fs::symlink_status(out_, error))) {
        why = kitText(language_, KitMessage::fileHasFolderName, std::vector<std::string>{out_.string()});
        return false;
    }
    // The staged folder takes the preview folder's permissions from the one it replaces.
    if (fs::is_directory(out_, error)) {
        fs::permissions(staged_, fs::status(out_, error).permissions(), error);
        // The two folders swap in one step; the earlier preview is then the staged folder, removed
        // with it. Where the file system cannot swap, the earlier preview is removed first.
        if (::renameat2(AT_FDCWD, staged_.c_str(), AT_FDCWD, out_.c_str(), RENAME_EXCHANGE) == 0) return true;
        fs::remove_all(out_, error);
        if (error) return fails(error.message());
    } else {
        // mkdtemp made it for this user alone; a new preview folder is made as any other folder is.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        fs::permissions(staged_, static_cast<fs::perms>(0777 & ~mask), error);
    }
    fs::rename(staged_, out_, error);
    if (error) return fails(error.message());
    return true;
}

}  // namespace kit

#pragma once

#include <filesystem>
#include <string>

#include "runtime/language.h"

namespace kit {

// Where `preview` puts its pictures. A folder given with -o is the preview's alone: the pictures
// never go into the menu folder, whose files brand reads, nor among other files, which a replaced
// preview would take with it.

// Whether `name` is one of the pictures a preview is made of: plain.png, button1.png ..
// button5.png, and the same with _2x before the extension.
bool isPreviewPicture(const std::string& name);

// Why the preview of the menu in `menuFolder` cannot go into `outFolder`: it is the menu folder
// itself, or it holds something that is no picture of an earlier preview. Empty when it can: it is
// new, empty or an earlier preview. Said in `language`.
std::string previewFolderProblem(const std::string& menuFolder, const std::string& outFolder,
                                 rt::Language language = rt::Language::english);

// A folder beside the preview's folder that the pictures are written into, put in that folder's
// place whole once every picture is there; removed, with what it holds, when it is not.
class StagedPreview {
public:
    // Throws std::runtime_error, saying why in `language`, when the folder cannot be made.
    StagedPreview(const std::string& outFolder, rt::Language language);
    ~StagedPreview();
    StagedPreview(const StagedPreview&) = delete;
    StagedPreview& operator=(const StagedPreview&) = delete;

    const std::filesystem::path& path() const { return staged_; }
    // Puts the staged folder in the preview folder's place: an earlier preview goes as a whole,
    // in one step where the file system can swap two folders. False with `why` when it cannot.
    bool replace(std::string& why);

private:
    std::filesystem::path out_;
    std::filesystem::path staged_;
    rt::Language language_;
};

}  // namespace kit

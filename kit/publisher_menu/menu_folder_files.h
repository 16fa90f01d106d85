#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/language.h"

namespace kit {

// Which file of a menu folder is each of its parts. A disc's names are matched regardless of case,
// so a publisher's BUTTON01.PNG or Background.JPG is the picture button01 or background, and two
// names that a disc would not tell apart are refused rather than one taken at random.
class MenuFolderFiles {
public:
    // The folder's names, read once; nothing, with `why` in `language`, when it cannot be read.
    static std::optional<MenuFolderFiles> list(const std::string& folder, std::string& why, rt::Language language);

    // The file holding the picture `stem` (background, button01, button01_2x...): one named so with a
    // .jpg, .jpeg, .png or .bmp extension, or one of another extension whose header is a JPEG, PNG or
    // BMP picture's. Nothing and an empty `why` when the folder holds none; nothing with `why` when
    // it holds two, or only a file of that name that is a picture of another format (named, with what
    // to save it as) or no picture the programs show.
    std::optional<std::string> picture(const std::string& stem, std::string& why, rt::Language language) const;

    // The file of this name regardless of case; nothing and an empty `why` when there is none,
    // nothing with `why` when there are two.
    std::optional<std::string> file(const std::string& name, std::string& why, rt::Language language) const;

private:
    std::string folder_;
    std::vector<std::string> names_;  // sorted
};

}  // namespace kit

#pragma once

#include <string>

#include "runtime/language.h"
#include "runtime/posix/unique_fd.h"

namespace kit {

// The image while it is written: a file of its own beside the output, with a name no other run
// uses, so that a failed or stopped write never touches the output, and two runs writing the same
// output never write into one file. Only `claim` gives the finished file the output's name; until
// then, and whenever claiming fails, the file is removed when this object ends.
class PendingImage {
public:
    // Raises std::runtime_error when no file can be made beside `output`. What goes wrong, there
    // and in `claim`, it says in `language`.
    explicit PendingImage(std::string output, rt::Language language = rt::Language::english);
    ~PendingImage();
    PendingImage(const PendingImage&) = delete;
    PendingImage& operator=(const PendingImage&) = delete;

    const std::string& path() const { return path_; }

    // Renames the file to the output in one step, so the output is always one whole image:
    // replacing what is there when `replace` is set, else only when nothing is there yet, so that
    // of two runs making a new output one claims it and the other is told it exists. Empty when
    // done, else why not.
    std::string claim(bool replace);

private:
    std::string output_;
    rt::Language language_;
    std::string path_;
    rt::posix::UniqueFd fd_;
    bool claimed_ = false;
};

}  // namespace kit

#include "kit/writing/pending_image.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/messages/kit_messages.h"
#include "kit/messages/printable.h"

namespace kit {

namespace {

// The mode a newly made file gets, as xorriso made the image before: readable by everyone this
// process's umask allows.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Gives `from` the name `to` only when nothing has that name; a file system without the
// no-replace rename gets a hard link made and the old name removed, which also fails when the
// name is taken.
int renameWithoutReplacing(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (::link(from, to) != 0) return -1;
    ::unlink(from);
    return 0;
}

}  // namespace

PendingImage::PendingImage(std::string output, rt::Language language)
    : output_(std::move(output)), language_(language) {
    const std::size_t slash = output_.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : output_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? output_ : output_.substr(slash + 1);
    std::string pattern = folder + name + ".XXXXXX.part";
    fd_ = rt::posix::UniqueFd(::mkostemps(pattern.data(), 5, O_CLOEXEC));
    if (fd_.get() < 0) {
        const int failed = errno;
        throw std::runtime_error(kitText(language_, KitMessage::cannotMakeFileBeside,
                                         std::vector<std::string>{printableName(output_), std::strerror(failed)}));
    }
    path_ = pattern;
    ::fchmod(fd_.get(), newFileMode());
}

PendingImage::~PendingImage() {
    if (!claimed_) ::unlink(path_.c_str());
}

std::string PendingImage::claim(bool replace) {
    const int done =
        replace ? ::rename(path_.c_str(), output_.c_str()) : renameWithoutReplacing(path_.c_str(), output_.c_str());
    if (done != 0) {
        const int failed = errno;
        if (!replace && failed == EEXIST)
            return kitText(language_, KitMessage::outputExists, std::vector<std::string>{printableName(output_)});
        return kitText(language_, KitMessage::cannotNameImage,
                       std::vector<std::string>{printableName(output_), std::strerror(failed)});
    }
    claimed_ = true;
    return {};
}

}  // namespace kit

// The built-in art of the Linux program: the menu's pictures from the menu attached to the program's own
// file (see attached_menu.h), the icon from memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/artwork.h"
#include "art/attached_menu.h"
#include "common/menu_file.h"

// Defined in the source that embed_files() generates.
namespace art::data {
extern const std::uint8_t icon[];
extern const std::size_t icon_size;
}  // namespace art::data

namespace art {
namespace {

// The running program's own file, whatever it was started as.
constexpr const char* ownFile = "/proc/self/exe";

class OwnFile {
public:
    OwnFile() : fd_(open(ownFile, O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0) fail(std::strerror(errno));
    }
    ~OwnFile() { close(fd_); }
    OwnFile(const OwnFile&) = delete;
    OwnFile& operator=(const OwnFile&) = delete;

    std::uint64_t size() const {
        struct stat facts {};
        if (fstat(fd_, &facts) != 0) fail(std::strerror(errno));
        return static_cast<std::uint64_t>(facts.st_size);
    }

    void readAt(std::uint64_t offset, std::span<std::uint8_t> into) const {
        std::size_t done = 0;
        while (done < into.size()) {
            const ssize_t got = pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) fail(std::strerror(errno));
            if (got == 0) fail("it ended while it was being read");
            done += static_cast<std::size_t>(got);
        }
    }

    [[noreturn]] static void fail(const std::string& reason) {
        throw std::runtime_error("discmenu cannot read the menu built into its own file: " + reason + ".");
    }

private:
    int fd_;
};

menufile::MenuFile readAttachedMenu() {
    const OwnFile file;
    const std::uint64_t size = file.size();
    AttachedFooter footer{};
    if (size < footer.size()) OwnFile::fail("the file has no built-in menu");
    file.readAt(size - footer.size(), footer);
    const std::optional<std::uint64_t> length = attachedMenuLength(footer);
    if (!length) OwnFile::fail("the file has no built-in menu");
    if (*length > menufile::largestFile || *length > size - footer.size()) OwnFile::fail("the file is damaged");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*length));
    file.readAt(size - footer.size() - *length, bytes);
    try {
        return menufile::MenuFile::parse(std::move(bytes));
    } catch (const menufile::MenuFileError& e) {
        OwnFile::fail(e.what());
    }
}

// Read on first use, by whichever thread asks first; the pictures are views into it for as long as the
// program runs.
const menufile::MenuFile& attachedMenu() {
    static const menufile::MenuFile menu = readAttachedMenu();
    return menu;
}

}  // namespace

std::span<const std::uint8_t> background() { return attachedMenu().picture(menufile::Item::background); }

std::span<const std::uint8_t> background2x() {
    return attachedMenu().picture(menufile::doubledItem(menufile::Item::background));
}

std::span<const std::uint8_t> icon() { return {data::icon, data::icon_size}; }

namespace {
menufile::Item buttonItem(int n) {
    if (n < 1 || n > 10)
        throw std::out_of_range("art::buttonPicture: no picture " + std::to_string(n) + " (valid: 1..10)");
    return menufile::buttonItem(n);
}
}  // namespace

std::span<const std::uint8_t> buttonPicture(int n) { return attachedMenu().picture(buttonItem(n)); }

std::span<const std::uint8_t> buttonPicture2x(int n) {
    return attachedMenu().picture(menufile::doubledItem(buttonItem(n)));
}

}  // namespace art

/*
 * Copies one named section out of an ELF file, going from the ELF header to the table of sections,
 * then to the section that holds the names, and last to the first section whose name matches. The
 * offsets come from the file itself, so each step reads through File::read, which checks the range
 * against the file's size. Failures throw through File::fail, which puts the path in front of the
 * reason.
 */
#include "art/file_section.h"

#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace art {

namespace {

// The ElfW() types follow this build's word size, so a file of the other class would be read with
// the wrong layout.
constexpr unsigned char nativeClass = __ELF_NATIVE_CLASS == 64 ? ELFCLASS64 : ELFCLASS32;

class File {
public:
    explicit File(const std::string& path) : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat status {};
        if (fd_ < 0 || ::fstat(fd_, &status) != 0) fail(std::strerror(errno));
        size_ = static_cast<std::uint64_t>(status.st_size);
    }
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Exactly `count` bytes from `offset`: a file that ends sooner is damaged.
    void read(std::uint64_t offset, void* into, std::uint64_t count, const char* what) const {
        // Subtracting avoids a sum that could wrap around: with size_ 100 and offset 90, count may
        // be at most 10.
        if (offset > size_ || count > size_ - offset) fail(std::string(what) + " lies beyond the file's end");
        auto* bytes = static_cast<std::uint8_t*>(into);
        while (count > 0) {
            const ssize_t n = ::pread(fd_, bytes, count, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) fail(std::string("cannot read ") + what + ": " + std::strerror(errno));
            if (n == 0) fail(std::string(what) + " is cut short");
            bytes += n;
            offset += static_cast<std::uint64_t>(n);
            count -= static_cast<std::uint64_t>(n);
        }
    }

    [[noreturn]] void fail(const std::string& why) const { throw std::runtime_error(path_ + ": " + why); }

private:
    std::string path_;
    int fd_;
    std::uint64_t size_ = 0;
};

}  // namespace

std::vector<std::uint8_t> readFileSection(const std::string& path, std::string_view name) {
    const File file(path);
    ElfW(Ehdr) header{};
    file.read(0, &header, sizeof header, "the ELF header");
    // The last comparison also refuses a file with no sections, where the index below would have
    // nothing to point at.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != nativeClass ||
        header.e_shentsize != sizeof(ElfW(Shdr)) || header.e_shstrndx >= header.e_shnum)
        file.fail("not an ELF file of this program's kind, or without a table of sections");

    std::vector<ElfW(Shdr)> sections(header.e_shnum);
    file.read(header.e_shoff, sections.data(), sections.size() * sizeof(ElfW(Shdr)), "the table of sections");
    const ElfW(Shdr)& namesSection = sections[header.e_shstrndx];
    // The extra zero byte ends the last name even if the file does not.
    std::vector<char> names(namesSection.sh_size + 1, '\0');
    file.read(namesSection.sh_offset, names.data(), namesSection.sh_size, "the sections' names");

    for (const ElfW(Shdr) & section : sections) {
        if (section.sh_name >= namesSection.sh_size || std::string_view(names.data() + section.sh_name) != name)
            continue;
        // A section such as .bss has a size but occupies no bytes in the file.
        if (section.sh_type != SHT_PROGBITS) file.fail("section " + std::string(name) + " holds no bytes");
        std::vector<std::uint8_t> bytes(section.sh_size);
        file.read(section.sh_offset, bytes.data(), bytes.size(), "the section's bytes");
        return bytes;
    }
    file.fail("no section " + std::string(name));
}

}  // namespace art

// How the player reads its file: nothing past what the demuxer asks for until the first frame is out, then the next
// seconds of the file asked for ahead of every read, wherever the reading goes. What the system holds of the file is
// read back with mincore() after its pages have been dropped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/ffmpeg/file_input.h"

namespace {

namespace fs = std::filesystem;
using rt::ffmpeg::FileInput;

constexpr std::int64_t page = 4096;
constexpr std::int64_t fileSize = 6 * 1024 * 1024;
// The advice is only advice, carried out in the background: what it asks for is waited for this long at most.
constexpr auto patience = std::chrono::seconds(5);

// A file on a disk whose pages the system can be told to drop: a clean page of a disk file goes, one of a file in
// memory (tmpfs) does not, and the test is skipped there.
class FileOnDisk {
public:
    FileOnDisk() {
        // Beside the tests rather than in the temporary folder, which is often in memory.
        const fs::path folder = fs::current_path() / "file-input-test";
        fs::create_directories(folder);
        path_ = (folder / ("intro-" + std::to_string(::getpid()) + ".avi")).string();
        std::ofstream out(path_, std::ios::binary);
        const std::vector<char> block(1024 * 1024, 'x');
        for (std::int64_t written = 0; written < fileSize; written += static_cast<std::int64_t>(block.size()))
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    ~FileOnDisk() { fs::remove(path_); }

    const std::string& path() const { return path_; }

    // Whether the system let go of every page. Pages still being read (what was asked for ahead) are not let go
    // until they are in, so this tries again for a while.
    bool dropPages() const {
        const auto until = std::chrono::steady_clock::now() + patience;
        for (;;) {
            const int fd = ::open(path_.c_str(), O_RDONLY);
            if (fd < 0) return false;
            ::fdatasync(fd);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
            if (heldBytes(0, fileSize) == 0) return true;
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // Whether reading the file goes through pages the system holds and shows, as it does on a disc: a file system
    // that reads past them (or keeps its own cache) shows none, and the test has nothing to look at there. The
    // pages are let go of first, and again after.
    bool readsThroughPages() const {
        if (!dropPages()) return false;
        const int fd = ::open(path_.c_str(), O_RDONLY);
        if (fd < 0) return false;
        char byte = 0;
        const bool read = ::pread(fd, &byte, 1, 0) == 1;
        ::close(fd);
        return read && heldBytes(0, page) == page && dropPages();
    }

    // How many bytes of [from, to) the system holds in memory.
    std::int64_t heldBytes(std::int64_t from, std::int64_t to) const {
        const int fd = ::open(path_.c_str(), O_RDONLY);
        void* map = ::mmap(nullptr, fileSize, PROT_READ, MAP_SHARED, fd, 0);
        ::close(fd);
        std::vector<unsigned char> held(fileSize / page);
        const bool known = map != MAP_FAILED && ::mincore(map, fileSize, held.data()) == 0;
        if (map != MAP_FAILED) ::munmap(map, fileSize);
        if (!known) return -1;
        std::int64_t bytes = 0;
        for (std::int64_t p = from / page; p < (to + page - 1) / page && p < fileSize / page; ++p)
            if (held[static_cast<std::size_t>(p)] & 1) bytes += page;
        return bytes;
    }

    // Waits until [from, to) is held whole.
    bool comesToHold(std::int64_t from, std::int64_t to) const {
        const auto until = std::chrono::steady_clock::now() + patience;
        while (heldBytes(from, to) < to - from) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

private:
    std::string path_;
};

void readBytes(FileInput& input, std::int64_t count) {
    std::vector<unsigned char> buffer(64 * 1024);
    while (count > 0) {
        const int got =
            avio_read(input.context(), buffer.data(), static_cast<int>(std::min<std::int64_t>(count, buffer.size())));
        ASSERT_GT(got, 0);
        count -= got;
    }
}

TEST(FileInput, ReadsOnlyWhatIsAskedForThenKeepsTheNextSecondsAskedForWhereverTheReadingGoes) {
    FileOnDisk file;
    if (!file.readsThroughPages())
        GTEST_SKIP() << "the system does not show which pages of this file it holds, or keeps them: " << file.path();
    const std::unique_ptr<FileInput> input = FileInput::open(file.path());
    ASSERT_NE(input, nullptr);

    // Before the first frame: what the demuxer reads and nothing past it (the demuxer's buffer and one window of
    // slack for what the system rounds up).
    readBytes(*input, 64 * 1024);
    EXPECT_EQ(file.heldBytes(256 * 1024, fileSize), 0);

    // Playing: at 256 KiB a second, the next two seconds ahead of the reads, and not a great deal more.
    constexpr std::int64_t rate = 256 * 1024;
    const std::int64_t ahead = FileInput::readAheadFor(rate);
    ASSERT_EQ(ahead, 512 * 1024);
    input->readAheadFromNow(rate);
    EXPECT_TRUE(file.comesToHold(128 * 1024, 64 * 1024 + ahead));
    EXPECT_EQ(file.heldBytes(64 * 1024 + ahead + 2 * 128 * 1024, fileSize), 0);

    // The distance is kept as the reads go on.
    readBytes(*input, 2 * 1024 * 1024);
    EXPECT_TRUE(file.comesToHold(2 * 1024 * 1024 + 128 * 1024, 2 * 1024 * 1024 + 64 * 1024 + ahead));

    // And after a rewind it is kept from the start again.
    ASSERT_TRUE(file.comesToHold(2 * 1024 * 1024, 2 * 1024 * 1024 + 64 * 1024 + ahead));
    ASSERT_TRUE(file.dropPages());
    ASSERT_EQ(avio_seek(input->context(), 0, SEEK_SET), 0);
    readBytes(*input, 16 * 1024);
    EXPECT_TRUE(file.comesToHold(64 * 1024, ahead));
}

}  // namespace

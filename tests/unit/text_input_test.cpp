#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>

#include "runtime/posix/text_input_file.h"
#include "runtime/runtime_error.h"
#include "tests/unit/item_cases.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::ItemCase;
using test::itemCases;

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "discmenu-text-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    fs::path file(const std::string& name, const std::string& bytes) const {
        const fs::path path = path_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

std::size_t openDescriptorCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

using test::Outcome;

Outcome readAsTheFormDoes(const fs::path& path) {
    return test::readAsTheFormDoes<rt::posix::TextInputFile>(path.string());
}

class FirstItem : public testing::TestWithParam<ItemCase> {};

TEST_P(FirstItem, ReadsAsTheFormExpects) {
    const ItemCase& c = GetParam();
    TempFolder folder;
    const fs::path path = folder.file("command.ini", c.contents);
    const std::size_t descriptorsBefore = openDescriptorCount();

    const Outcome outcome = readAsTheFormDoes(path);

    EXPECT_EQ(outcome.item, c.error != 0 ? std::optional<std::string>() : c.decoded ? c.decoded : c.item);
    EXPECT_EQ(outcome.error, c.error) << outcome.errorText;
    if (c.error != 0) {
        EXPECT_NE(outcome.errorText.find(path.string()), std::string::npos) << outcome.errorText;
    }
    // The file is closed on the error path as on the normal one.
    EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstItem, testing::ValuesIn(itemCases),
                         [](const testing::TestParamInfo<ItemCase>& info) { return std::string(info.param.name); });

TEST(TextInputFile, OpeningErrorsNameTheFile) {
    TempFolder folder;
    const std::size_t descriptorsBefore = openDescriptorCount();

    const fs::path missing = folder.path() / "command.ini";
    Outcome outcome = readAsTheFormDoes(missing);
    EXPECT_EQ(outcome.error, rt::error::fileNotFound);
    EXPECT_EQ(outcome.errorText, "File not found: " + missing.string());

    outcome = readAsTheFormDoes(folder.path() / "no-folder" / "command.ini");
    EXPECT_EQ(outcome.error, rt::error::fileNotFound);

    outcome = readAsTheFormDoes(folder.path());
    EXPECT_EQ(outcome.error, rt::error::pathAccess);
    EXPECT_EQ(outcome.errorText, "Path/File access error: " + folder.path().string());

    EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
}

TEST(TextInputFile, ReadsItemsInTurnUntilClosed) {
    TempFolder folder;
    rt::posix::TextInputFile file(folder.file("list.ini", "\"a, b\" junk, c \r\n\r\n,d\n").string());
    EXPECT_EQ(file.readItem(), "a, b");
    EXPECT_EQ(file.readItem(), "c");
    EXPECT_EQ(file.readItem(), "");
    EXPECT_EQ(file.readItem(), "d");
    EXPECT_THROW(file.readItem(), rt::RuntimeError);
    file.close();
    EXPECT_FALSE(file.isOpen());
    try {
        file.readItem();
        FAIL() << "read from a closed file";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), rt::error::pathAccess);
    }
}

// Anything but a regular file is refused at once: a pipe with no writer would keep the menu
// waiting for ever, and a device may never end.
TEST(TextInputFile, RefusesWhatIsNotARegularFileWithoutWaiting) {
    TempFolder folder;
    const fs::path fifo = folder.path() / "command.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& path : {fifo, fs::path("/dev/zero")}) {
        auto reading = std::async(std::launch::async, [&] { return readAsTheFormDoes(path); });
        if (reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Opening the pipe for writing releases a reader stuck in opening it.
            Descriptor writer(::open(fifo.c_str(), O_WRONLY | O_CLOEXEC));
            reading.wait();
            FAIL() << "opening " << path << " waited";
        }
        const Outcome outcome = reading.get();
        EXPECT_EQ(outcome.error, rt::error::pathAccess) << path;
        EXPECT_EQ(outcome.errorText, "Path/File access error: " + path.string() + " is not a regular file");
    }
}

// Reads a pipe the way TextInputFile reads its file, through the same decoder.
class PipeSource final : public rt::ByteSource {
public:
    explicit PipeSource(int fd) : fd_(fd) {}
    std::size_t read(char* buffer, std::size_t size) override {
        const ssize_t got = ::read(fd_, buffer, size);
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }

private:
    int fd_;
};

// A pipe shows what a regular file cannot: the reader neither waits for nor takes more than it
// needs. The writer stays open, so a reader that wanted more would block.
TEST(ItemScanner, LinesAfterTheFirstItemAreNeverRead) {
    // The shortest first line, alone in the pipe, and one followed by far more than a read takes.
    for (const std::string& contents : {std::string("x\n"), "first, second\n" + std::string(60000, 'z')}) {
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        Descriptor readEnd(ends[0]), writer(ends[1]);
        ::fcntl(writer.get(), F_SETPIPE_SZ, 1 << 17);
        // Both fit the pipe's buffer, so the write cannot block.
        ASSERT_EQ(::write(writer.get(), contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));

        auto reading = std::async(std::launch::async, [&] {
            PipeSource source(readEnd.get());
            rt::Utf16Decoder decoder(source);
            return rt::ItemScanner(decoder).next().text;
        });
        // The bound only keeps a faulty reader from hanging the test: closing the writer ends
        // its wait.
        if (reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            writer.close();
            reading.wait();
            FAIL() << "the reader waited for more than the first line of " << contents.size() << " bytes";
        }
        EXPECT_EQ(reading.get(), contents.substr(0, contents.find_first_of(",\n")));

        ::fcntl(readEnd.get(), F_SETFL, O_NONBLOCK);
        std::size_t left = 0;
        char buffer[8192];
        for (ssize_t got; (got = ::read(readEnd.get(), buffer, sizeof buffer)) > 0;)
            left += static_cast<std::size_t>(got);
        EXPECT_LE(contents.size() - left, 8192U) << "the reader took more than one small read";
    }
}

}  // namespace

#include "runtime/text_input.h"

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

#include "runtime/runtime_error.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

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

// Reads the first item as the form does; the text is the item or the error's number.
struct Outcome {
    std::optional<std::string> item;
    int error = 0;
    std::string errorText;
};

Outcome readAsTheFormDoes(const fs::path& path) {
    Outcome outcome;
    try {
        rt::TextInputFile file(path.string());
        outcome.item = file.readItem();
        file.close();
    } catch (const rt::RuntimeError& e) {
        outcome.error = e.number();
        outcome.errorText = e.what();
    }
    return outcome;
}

struct ItemCase {
    const char* name;
    std::string contents;
    std::optional<std::string> item;  // nothing when an error is expected
    int error = 0;
};

const std::string oneMegabyte(1 << 20, 'x');

// clang-format off
const ItemCase itemCases[] = {
    {"Plain", "velkbook\\book.exe\n", "velkbook\\book.exe"},
    {"QuotedWithCommasAndBlanks", "\"My Book, vol. 1\\book.exe \" , next\n", "My Book, vol. 1\\book.exe "},
    {"KeywordThenCommaAndMoreText", "tools\\viewer.exe --page 3, comment, more\n", "tools\\viewer.exe --page 3"},
    {"LeadingBlanksAndTabsTrailingBlanksDropped", " \t  book.exe \t \n", "book.exe"},
    {"CrLfLineEnd", "book.exe\r\nsecond\r\n", "book.exe"},
    {"LoneCrEndsTheLine", "book.exe\rsecond\r", "book.exe"},
    {"ByteOrderMarkSkipped", "\xEF\xBB\xBF" "book.exe\r\n", "book.exe"},
    {"IncompleteByteOrderMarkIsData", "\xEF\xBB" "book.exe\n", "\xEF\xBB" "book.exe"},
    {"NoFinalLineEnd", "book.exe", "book.exe"},
    {"BlankLinesBeforeTheItemSkipped", "\n \r\n\t\r  book.exe\n", "book.exe"},
    {"UnterminatedQuoteRunsToLineEnd", "\"My Folder\\book.exe\r\nsecond\"\n", "My Folder\\book.exe"},
    {"EmptyQuotedItem", "\"\"\n", ""},
    {"BytesNotUtf8PassThrough", "Kn\xEDh\xE1\\\x9A" "kola.exe\n", "Kn\xEDh\xE1\\\x9A" "kola.exe"},
    {"VeryLongLine", oneMegabyte + "\n", oneMegabyte},
    {"NulAfterTheItemNotRead", "book.exe\n\0\0"s, "book.exe"},
    {"EmptyFile", "", std::nullopt, rt::error::inputPastEnd},
    {"OnlyBlankLines", "\n  \r\n\t\n\r", std::nullopt, rt::error::inputPastEnd},
    {"OnlyByteOrderMark", "\xEF\xBB\xBF", std::nullopt, rt::error::inputPastEnd},
    {"NulByteInItem", "book\0.exe\n"s, std::nullopt, rt::error::invalidArgument},
    {"NulByteInQuotedItem", "\"book\0.exe\"\n"s, std::nullopt, rt::error::invalidArgument},
};
// clang-format on

void PrintTo(const ItemCase& c, std::ostream* out) { *out << c.name; }

class FirstItem : public testing::TestWithParam<ItemCase> {};

TEST_P(FirstItem, ReadsAsTheFormExpects) {
    const ItemCase& c = GetParam();
    TempFolder folder;
    const fs::path path = folder.file("command.ini", c.contents);
    const std::size_t descriptorsBefore = openDescriptorCount();

    const Outcome outcome = readAsTheFormDoes(path);

    EXPECT_EQ(outcome.item, c.item);
    EXPECT_EQ(outcome.error, c.error) << outcome.errorText;
    if (c.error != 0) {
        EXPECT_NE(outcome.errorText.find(path.string()), std::string::npos) << outcome.errorText;
    }
    // The file is closed on the error path as on the normal one.
    EXPECT_EQ(openDescriptorCount(), descriptorsBefore);

    // The reader on its own agrees with the file.
    const rt::ItemResult pure = rt::readFirstItem(c.contents);
    EXPECT_EQ(pure.status == rt::ItemResult::Status::found, c.item.has_value());
    if (c.item) {
        EXPECT_EQ(pure.text, *c.item);
    }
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
    rt::TextInputFile file(folder.file("list.ini", "\"a, b\" junk, c \r\n\r\n,d\n").string());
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

// A pipe shows what a regular file cannot: the reader neither waits for nor takes more than it
// needs. The writer stays open, so a reader that wanted more would block.
TEST(TextInputFile, LinesAfterTheFirstItemAreNeverRead) {
    // The shortest first line, alone in the pipe, and one followed by far more than a read takes.
    for (const std::string& contents : {std::string("x\n"), "first, second\n" + std::string(60000, 'z')}) {
        TempFolder folder;
        const fs::path fifo = folder.path() / "command.ini";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // Opened for reading and writing, the pipe's open never waits for a partner.
        Descriptor writer(::open(fifo.c_str(), O_RDWR | O_CLOEXEC));
        ASSERT_GE(writer.get(), 0);
        // Both fit the pipe's buffer, so the write cannot block.
        ASSERT_EQ(::write(writer.get(), contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));

        auto reading = std::async(std::launch::async, [&] {
            rt::TextInputFile file(fifo.string());
            return file.readItem();
        });
        // The bound only keeps a faulty reader from hanging the test: closing the writer ends
        // its wait.
        if (reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            writer.close();
            reading.wait();
            FAIL() << "the reader waited for more than the first line of " << contents.size() << " bytes";
        }
        EXPECT_EQ(reading.get(), contents.substr(0, contents.find_first_of(",\n")));

        ::fcntl(writer.get(), F_SETFL, O_NONBLOCK);
        std::size_t left = 0;
        char buffer[8192];
        for (ssize_t got; (got = ::read(writer.get(), buffer, sizeof buffer)) > 0;)
            left += static_cast<std::size_t>(got);
        EXPECT_LE(contents.size() - left, 8192U) << "the reader took more than one small read";
    }
}

}  // namespace

// What every platform's text file does over the platform's own read call.
#include "runtime/text/sequential_text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/runtime_error.h"

namespace {

// A platform's file as the test makes it: its bytes, given a few at a time as a slow disc or a
// pipe would, a read that fails once `failsAt` bytes have been given, and whether it is still open.
struct FakeFile {
    std::string bytes;
    std::size_t failsAt = std::string::npos;
    std::size_t given = 0;
    bool open = false;
    int opened = 0;
};

FakeFile* current = nullptr;

class FakeOpenedFile final : public rt::OpenedFile {
public:
    explicit FakeOpenedFile(FakeFile& file) : file_(file) { file_.open = true; }
    ~FakeOpenedFile() override { file_.open = false; }
    std::optional<std::size_t> read(char* buffer, std::size_t size) override {
        if (file_.given >= file_.failsAt) return std::nullopt;
        const std::size_t n = std::min({size, std::size_t{3}, file_.bytes.size() - file_.given});
        std::memcpy(buffer, file_.bytes.data() + file_.given, n);
        file_.given += n;
        return n;
    }

private:
    FakeFile& file_;
};

std::unique_ptr<rt::OpenedFile> openFake(const std::string&) {
    ++current->opened;
    return std::make_unique<FakeOpenedFile>(*current);
}

// Stands in for the system's tables: any bytes that are not UTF-8 read as one known text.
const rt::LegacyCodePage legacy{"TEST", [](std::string_view) { return std::optional<std::string>("旧"); }};

class SequentialTextFileTest : public testing::Test {
protected:
    void SetUp() override { current = &file; }
    void TearDown() override { current = nullptr; }

    int errorOf(rt::SequentialTextFile& text) {
        try {
            text.readItem();
        } catch (const rt::RuntimeError& e) {
            return e.number();
        }
        return 0;
    }

    FakeFile file;
};

TEST_F(SequentialTextFileTest, ReadsItemsInTurnThroughThePlatformsReads) {
    file.bytes = "\"a, b\" junk, c \r\n\xB0\xA1\n";
    rt::SequentialTextFile text("list.ini", openFake, legacy);
    EXPECT_EQ(text.readItem(), "a, b");
    EXPECT_EQ(text.readItem(), "c");
    // An item that is not UTF-8 is read in the code page the platform gave.
    EXPECT_EQ(text.readItem(), "旧");
    EXPECT_EQ(errorOf(text), rt::error::inputPastEnd);
}

TEST_F(SequentialTextFileTest, AFailedReadIsAnAccessErrorNamingTheFile) {
    file.bytes = "a long first item that the failing read cuts off\n";
    file.failsAt = 6;
    rt::SequentialTextFile text("command.ini", openFake, legacy);
    try {
        text.readItem();
        FAIL() << "a failed read gave an item";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), rt::error::pathAccess);
        EXPECT_EQ(std::string(e.what()), "Path/File access error: command.ini");
    }
}

TEST_F(SequentialTextFileTest, ClosingReleasesThePlatformsFileAtOnce) {
    file.bytes = "a\nb\n";
    {
        rt::SequentialTextFile text("command.ini", openFake, legacy);
        EXPECT_TRUE(file.open);
        EXPECT_EQ(text.readItem(), "a");
        text.close();
        EXPECT_FALSE(file.open);
        EXPECT_FALSE(text.isOpen());
        EXPECT_EQ(errorOf(text), rt::error::pathAccess);
    }
    {
        const rt::SequentialTextFile text("command.ini", openFake, legacy);
        EXPECT_TRUE(file.open);
    }
    EXPECT_FALSE(file.open);
}

// No system's file names hold a NUL byte; the platform is never asked to open such a name.
TEST_F(SequentialTextFileTest, ANameHoldingNulIsRefusedBeforeAnythingIsOpened) {
    try {
        rt::SequentialTextFile text(std::string("command.ini\0.txt", 16), openFake, legacy);
        FAIL() << "the name was taken";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), rt::error::invalidArgument);
    }
    EXPECT_EQ(file.opened, 0);
}

}  // namespace

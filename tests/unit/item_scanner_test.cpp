#include "runtime/text/item_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "runtime/text/text_decoding.h"
#include "tests/unit/item_cases.h"

namespace {

using test::ItemCase;

// The cases whose bytes the reader sees as they are: all but UTF-16, which the platform's text file
// decodes before the reader sees it.
std::vector<ItemCase> readerCases() {
    std::vector<ItemCase> cases;
    for (const ItemCase& c : test::itemCases) {
        if (c.item || !c.decoded) cases.push_back(c);
    }
    return cases;
}

// The reader on its own, before any decoding, finds what the platform's text file finds.
class FirstItemOfText : public testing::TestWithParam<ItemCase> {};

TEST_P(FirstItemOfText, ReadsAsTheFormExpects) {
    const ItemCase& c = GetParam();
    const rt::ItemResult pure = rt::readFirstItem(c.contents);
    EXPECT_EQ(pure.status == rt::ItemResult::Status::found, c.item.has_value());
    if (c.item) {
        EXPECT_EQ(pure.text, *c.item);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstItemOfText, testing::ValuesIn(readerCases()),
                         [](const testing::TestParamInfo<ItemCase>& info) { return std::string(info.param.name); });

// Hands out its text in pieces of a few bytes, as a slow file or a pipe does, so that decoding and
// reading must carry what they hold over from one read to the next.
class PieceSource final : public rt::ByteSource {
public:
    explicit PieceSource(std::string_view text) : rest_(text) {}
    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min({size, rest_.size(), std::size_t{3}});
        std::copy_n(rest_.data(), n, buffer);
        rest_.remove_prefix(n);
        return n;
    }

private:
    std::string_view rest_;
};

// Every platform reads a text file through the UTF-16 decoder into the reader: UTF-16 arrives as
// UTF-8, and every other text passes through as the reader alone sees it.
class FirstItemThroughTheDecoder : public testing::TestWithParam<ItemCase> {};

TEST_P(FirstItemThroughTheDecoder, FindsTheItemAsUtf8) {
    const ItemCase& c = GetParam();
    PieceSource source(c.contents);
    rt::Utf16Decoder decoder(source);
    const rt::ItemResult result = rt::ItemScanner(decoder).next();
    const std::optional<std::string> expected = c.item ? c.item : c.decoded;
    EXPECT_EQ(result.status == rt::ItemResult::Status::found, expected.has_value());
    if (expected) {
        EXPECT_EQ(result.text, *expected);
    }
}

// What one item's reader never sees of the item's line: everything after a closing quote, and after
// the comma that ends an unquoted item; nothing of the lines below.
TEST(RestOfItemLine, IsWhatFollowsTheItemUpToTheLineEnd) {
    struct Case {
        std::string_view contents;
        std::string_view item;
        std::string_view rest;
    };
    for (const Case& c :
         {Case{"viewer.exe --page 3\r\nnext", "viewer.exe --page 3", ""},
          Case{"\"My Viewer\\viewer.exe\" --page 3\r\nnext", "My Viewer\\viewer.exe", " --page 3"},
          Case{"\"viewer.exe\", b\n", "viewer.exe", ", b"}, Case{"viewer.exe a,b, c\rnext", "viewer.exe a", "b, c"},
          Case{"\n\n  viewer.exe", "viewer.exe", ""}, Case{"\"viewer.exe", "viewer.exe", ""}}) {
        PieceSource source(c.contents);
        rt::ItemScanner reader(source);
        EXPECT_EQ(reader.next().text, c.item) << c.contents;
        EXPECT_EQ(reader.restOfLine(), c.rest) << c.contents;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstItemThroughTheDecoder, testing::ValuesIn(test::itemCases),
                         [](const testing::TestParamInfo<ItemCase>& info) { return std::string(info.param.name); });

}  // namespace

#include "runtime/item_reader.h"

#include <gtest/gtest.h>

#include <vector>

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

}  // namespace

// The publisher's menu file: what the kit writes, the programs read back exactly, and a file that is
// damaged, cut short, of another version or holding what a reader must not be handed is refused with
// a reason, before anything is allocated for it.
#include "common/menu_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <set>

namespace {

using menufile::Item;
using menufile::MenuFile;
using menufile::MenuFileError;

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

menufile::MenuContents sampleContents() {
    menufile::MenuContents contents;
    contents.background = bytesOf("background picture");
    for (int n = 1; n <= 10; ++n) contents.buttons[n - 1] = bytesOf("button " + std::to_string(n));
    contents.icon = bytesOf("icon picture");
    contents.homePage = "https://www.example.com/";
    contents.educationSite = "http://edu.example.com/书";
    contents.caption = "Example Press 光盘";
    contents.programVersion = "0.1";
    return contents;
}

std::string textOf(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// Seals a changed file again, as someone who knows the format would: the checks behind the checksum.
void reseal(std::vector<std::uint8_t>& bytes) {
    const std::uint32_t sum = menufile::checksum(std::span(bytes).subspan(20));
    for (int k = 0; k < 4; ++k) bytes[16 + k] = static_cast<std::uint8_t>(sum >> (8 * k));
}
void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
}
// Where entry k of the table of contents begins.
constexpr std::size_t entry(std::size_t k) { return 20 + 12 * k; }

TEST(MenuFile, WhatTheKitWritesReadsBackExactly) {
    const menufile::MenuContents contents = sampleContents();
    const MenuFile file = MenuFile::parse(menufile::write(contents));
    EXPECT_EQ(textOf(file.picture(Item::background)), "background picture");
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(textOf(file.picture(menufile::buttonItem(n))), "button " + std::to_string(n));
    EXPECT_EQ(textOf(file.picture(Item::icon)), "icon picture");
    EXPECT_EQ(file.homePage(), contents.homePage);
    EXPECT_EQ(file.educationSite(), contents.educationSite);
    EXPECT_EQ(file.caption(), contents.caption);
    EXPECT_EQ(file.programVersion(), "0.1");
}

struct Damage {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> apply;
    const char* reason;  // part of the message the reader is shown
};

menufile::MenuContents contentsWithDoubles() {
    menufile::MenuContents contents = sampleContents();
    contents.background2x = bytesOf("background at 2x");
    for (int n : {1, 2, 9}) contents.buttons2x[n - 1] = bytesOf("button " + std::to_string(n) + " at 2x");
    return contents;
}

TEST(MenuFile, PicturesAtTwiceTheSizeAreOptionalAndReadBackExactly) {
    const MenuFile plain = MenuFile::parse(menufile::write(sampleContents()));
    EXPECT_TRUE(plain.picture(Item::background2x).empty());
    for (int n = 1; n <= 10; ++n) EXPECT_TRUE(plain.picture(menufile::doubledItem(menufile::buttonItem(n))).empty());

    const MenuFile file = MenuFile::parse(menufile::write(contentsWithDoubles()));
    EXPECT_EQ(textOf(file.picture(Item::background)), "background picture");
    EXPECT_EQ(textOf(file.picture(Item::background2x)), "background at 2x");
    EXPECT_EQ(textOf(file.picture(menufile::doubledItem(menufile::buttonItem(2)))), "button 2 at 2x");
    EXPECT_EQ(textOf(file.picture(menufile::doubledItem(menufile::buttonItem(9)))), "button 9 at 2x");
    EXPECT_TRUE(file.picture(menufile::doubledItem(menufile::buttonItem(10))).empty());
    EXPECT_EQ(textOf(file.picture(menufile::buttonItem(2))), "button 2");
    EXPECT_EQ(file.caption(), sampleContents().caption);

    EXPECT_EQ(menufile::itemName(menufile::doubledItem(menufile::buttonItem(3))), "button03_2x");
    EXPECT_EQ(menufile::itemName(Item::background2x), "background_2x");
    EXPECT_EQ(menufile::pictureSize(Item::background2x).width, 1596);
    EXPECT_EQ(menufile::pictureSize(menufile::doubledItem(menufile::buttonItem(10))).height, 44);
}

TEST(MenuFile, DamagedPicturesAtTwiceTheSizeAreRefused) {
    // The table lists the 16 items every file holds first, then the background at 2x (entry 16) and
    // the buttons' (17 on).
    const Damage damages[] = {
        {"BeyondTheEnd", [](auto& b) { put32(b, entry(16) + 4, static_cast<std::uint32_t>(b.size())); },
         "background_2x lies beyond its end"},
        {"Empty", [](auto& b) { put32(b, entry(17) + 8, 0); }, "button01_2x is empty"},
        {"Twice", [](auto& b) { b[entry(18)] = 18; }, "table of contents"},
        {"AnItemBeyondTheLast", [](auto& b) { b[entry(16)] = 28; }, "table of contents"},
        {"InPlaceOfOneEveryFileHolds", [](auto& b) { b[entry(3)] = 20; }, "table of contents"},
        {"AByteChanged", [](auto& b) { b[b.size() - 3] ^= 0x01; }, "checksum"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        std::vector<std::uint8_t> bytes = menufile::write(contentsWithDoubles());
        damage.apply(bytes);
        if (std::string(damage.name) != "AByteChanged") reseal(bytes);
        try {
            MenuFile::parse(std::move(bytes));
            ADD_FAILURE() << "a damaged file was accepted";
        } catch (const MenuFileError& e) {
            EXPECT_NE(std::string(e.what()).find(damage.reason), std::string::npos) << e.what();
        }
    }
}

class DamagedMenuFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedMenuFile, IsRefusedWithItsReason) {
    std::vector<std::uint8_t> bytes = menufile::write(sampleContents());
    GetParam().apply(bytes);
    try {
        MenuFile::parse(std::move(bytes));
        FAIL() << "a damaged file was accepted";
    } catch (const MenuFileError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().reason), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedMenuFile,
    ::testing::Values(Damage{"Empty", [](auto& b) { b.clear(); }, "not a menu file"},
                      Damage{"NotAMenuFile", [](auto& b) { b = bytesOf("[menu]\r\nhome=https://example.com/\r\n"); },
                             "not a menu file"},
                      Damage{"LineEndsChangedInTransfer", [](auto& b) { b.erase(b.begin() + 5); }, "not a menu file"},
                      Damage{"CutShort", [](auto& b) { b.resize(b.size() / 2); }, "cut short"},
                      Damage{"BytesAdded", [](auto& b) { b.push_back(0); }, "cut short"},
                      Damage{"AByteChanged", [](auto& b) { b[b.size() - 30] ^= 0x01; }, "checksum"},
                      Damage{"NewerVersion",
                             [](auto& b) {
                                 b[8] = 2;
                                 reseal(b);
                             },
                             "version 2"},
                      Damage{"FewerEntriesThanItems",
                             [](auto& b) {
                                 b[10] = 3;
                                 reseal(b);
                             },
                             "table of contents"},
                      Damage{"AnItemTwice",
                             [](auto& b) {
                                 b[entry(1)] = 1;  // a second background where button01 was
                                 reseal(b);
                             },
                             "table of contents"},
                      Damage{"APictureBeyondTheEnd",
                             [](auto& b) {
                                 put32(b, entry(0) + 4, static_cast<std::uint32_t>(b.size()));
                                 reseal(b);
                             },
                             "background lies beyond its end"},
                      Damage{"AnOversizePictureLength",
                             [](auto& b) {
                                 put32(b, entry(0) + 8, 0xFFFFFFF0u);
                                 reseal(b);
                             },
                             "beyond its end"},
                      Damage{"ALargerPictureThanAllowed",
                             [](auto& b) {
                                 const std::size_t at = b.size();
                                 b.resize(b.size() + menufile::largestPicture + 1, 0xFF);
                                 put32(b, 12, static_cast<std::uint32_t>(b.size()));
                                 put32(b, entry(0) + 4, static_cast<std::uint32_t>(at));
                                 put32(b, entry(0) + 8, static_cast<std::uint32_t>(menufile::largestPicture + 1));
                                 reseal(b);
                             },
                             "background is larger than it may be"},
                      Damage{"LargerThanAnyMenu", [](auto& b) { b.resize(menufile::largestFile + 1); }, "larger than"},
                      Damage{"AnAddressWithAControlCharacter",
                             [](auto& b) {
                                 const std::string address = "https://www.example.com/";
                                 auto at = std::search(b.begin(), b.end(), address.begin(), address.end());
                                 *(at + 8) = '\n';
                                 reseal(b);
                             },
                             "home page holds a control character"},
                      Damage{"AnAddressThatIsNoWebAddress",
                             [](auto& b) {
                                 const std::string address = "https://www.example.com/";
                                 auto at = std::search(b.begin(), b.end(), address.begin(), address.end());
                                 std::memcpy(&*at, "file:///C:/Windows/calc", 23);
                                 reseal(b);
                             },
                             "not an http:// or https:// address"},
                      Damage{"ACaptionThatIsNotUtf8",
                             [](auto& b) {
                                 const std::string caption = "Example Press";
                                 auto at = std::search(b.begin(), b.end(), caption.begin(), caption.end());
                                 *at = 0xC3;
                                 *(at + 1) = 0x28;
                                 reseal(b);
                             },
                             "caption is not UTF-8 text"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuFile, TheKitRefusesToWriteWhatAReaderWouldRefuse) {
    const struct {
        const char* name;
        std::function<void(menufile::MenuContents&)> change;
    } cases[] = {
        {"no background", [](auto& c) { c.background.clear(); }},
        {"a picture beyond its bound", [](auto& c) { c.buttons[4].resize(menufile::largestPicture + 1); }},
        {"an address with a blank", [](auto& c) { c.homePage = "https://www.example.com/a page"; }},
        {"an address of another kind", [](auto& c) { c.educationSite = "javascript:alert(1)"; }},
        {"an address naming no site", [](auto& c) { c.educationSite = "https://"; }},
        {"a caption with a line end", [](auto& c) { c.caption = "Example\nPress"; }},
        {"a caption too long", [](auto& c) { c.caption.assign(menufile::largestText + 1, 'x'); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        menufile::MenuContents contents = sampleContents();
        c.change(contents);
        EXPECT_THROW(menufile::write(contents), MenuFileError);
    }
}

// An address that looks like another: a blank or a control character beyond ASCII is refused as an
// ASCII one is, by the kit when it writes the file and by the programs when they read it.
TEST(MenuFile, AnAddressWithABlankOrControlBeyondAsciiIsNoPlainAddress) {
    const struct {
        const char* name;
        std::string inPlaceOfW;  // put where "www" was, three bytes
        const char* reason;
    } cases[] = {
        {"no-break space", "\xC2\xA0w", "holds a blank"},
        {"ideographic space", "\xE3\x80\x80", "holds a blank"},
        {"zero-width space", "\xE2\x80\x8B", "holds a blank"},
        {"next line, a C1 control", "\xC2\x85w", "holds a control character"},
        {"line separator", "\xE2\x80\xA8", "holds a control character"},
        {"right-to-left override", "\xE2\x80\xAE", "holds a control character"},
        {"first strong isolate", "\xE2\x81\xA8", "holds a control character"},
    };
    const std::string address = "https://www.example.com/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string changed = "https://" + c.inPlaceOfW + address.substr(11);
        const std::optional<menufile::Reason> problem = menufile::addressProblem(changed);
        ASSERT_TRUE(problem.has_value());
        menufile::MenuContents contents = sampleContents();
        contents.homePage = changed;
        EXPECT_THROW(menufile::write(contents), MenuFileError);

        std::vector<std::uint8_t> bytes = menufile::write(sampleContents());
        auto at = std::search(bytes.begin(), bytes.end(), address.begin(), address.end());
        ASSERT_NE(at, bytes.end());
        std::copy(changed.begin(), changed.end(), at);
        reseal(bytes);
        try {
            MenuFile::parse(std::move(bytes));
            ADD_FAILURE() << "the programs would open " << changed;
        } catch (const MenuFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    // Letters of every script are an address's own.
    EXPECT_FALSE(menufile::addressProblem("https://例子.example/书?q=é").has_value());
}

TEST(MenuFileMessages, EachLanguageHasEveryMessageOnceWithTheSamePlaceholders) {
    using menufile::MenuFileMessage;
    for (rt::Language language : {rt::Language::english, rt::Language::simplifiedChinese}) {
        std::set<MenuFileMessage> seen;
        for (const auto& entry : menufile::menuFileMessageTable(language))
            EXPECT_TRUE(seen.insert(entry.key).second && !entry.text.empty()) << static_cast<int>(entry.key);
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(MenuFileMessage::count));
    }
    for (int key = 0; key < static_cast<int>(MenuFileMessage::count); ++key) {
        const auto message = static_cast<MenuFileMessage>(key);
        const std::string inEnglish = menufile::menuFileText(rt::Language::english, message);
        const std::string inChinese = menufile::menuFileText(rt::Language::simplifiedChinese, message);
        EXPECT_EQ(rt::placeholdersOf(inEnglish), rt::placeholdersOf(inChinese)) << inEnglish << " / " << inChinese;
        EXPECT_NE(inEnglish, inChinese) << "not translated: " << inEnglish;
    }
}

// A reason about one part ends in what is wrong with it, both in the reader's language.
TEST(MenuFileMessages, AReasonAndItsPartsProblemSpeakTheSameLanguage) {
    menufile::MenuContents contents = sampleContents();
    contents.homePage = "ftp://press.example.org/";
    try {
        menufile::write(contents);
        FAIL() << "a menu with an ftp address was written";
    } catch (const MenuFileError& e) {
        EXPECT_STREQ(e.what(), "the home page is not an http:// or https:// address");
        EXPECT_EQ(e.text(rt::Language::english), e.what());
        EXPECT_EQ(e.text(rt::Language::simplifiedChinese), "home page 不是 http:// 或 https:// 地址");
    }
}

}  // namespace

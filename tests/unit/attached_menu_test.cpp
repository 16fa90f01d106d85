#include "art/attached_menu.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "art/artwork.h"
#include "common/menu_file.h"

namespace {

std::vector<std::uint8_t> programFile() {
    std::ifstream file(DISCMENU_TEST_PROGRAM, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> copyOf(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

TEST(AttachedMenu, FooterGivesBackTheLengthAndRefusesOtherBytes) {
    for (std::uint64_t length : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{0x0102030405060708}}) {
        EXPECT_EQ(art::attachedMenuLength(art::attachedMenuFooter(length)), length);
    }
    art::AttachedFooter other = art::attachedMenuFooter(80'000);
    other[15] ^= 1;
    EXPECT_FALSE(art::attachedMenuLength(other));
}

// The program the build made ends with the built-in menu: the same pictures and addresses as the art built
// into the tests, so that the menu the Linux program shows is the one the tests check.
TEST(AttachedMenu, TheProgramCarriesTheBuiltInMenu) {
    const std::vector<std::uint8_t> program = programFile();
    ASSERT_GT(program.size(), art::attachedFooterSize);
    const auto footerStart = program.end() - static_cast<std::ptrdiff_t>(art::attachedFooterSize);
    art::AttachedFooter footer{};
    std::copy(footerStart, program.end(), footer.begin());
    const std::optional<std::uint64_t> length = art::attachedMenuLength(footer);
    ASSERT_TRUE(length);
    ASSERT_LE(*length, program.size() - footer.size());

    const menufile::MenuFile menu = menufile::MenuFile::parse(
        std::vector<std::uint8_t>(footerStart - static_cast<std::ptrdiff_t>(*length), footerStart));
    EXPECT_EQ(menu.homePage(), DISCMENU_TEST_HOME_PAGE);
    EXPECT_EQ(menu.educationSite(), DISCMENU_TEST_EDU_SITE);
    EXPECT_EQ(copyOf(menu.picture(menufile::Item::background)), copyOf(art::background()));
    EXPECT_EQ(copyOf(menu.picture(menufile::doubledItem(menufile::Item::background))), copyOf(art::background2x()));
    for (int n = 1; n <= 10; ++n) {
        const menufile::Item item = menufile::buttonItem(n);
        EXPECT_EQ(copyOf(menu.picture(item)), copyOf(art::buttonPicture(n))) << "button " << n;
        EXPECT_EQ(copyOf(menu.picture(menufile::doubledItem(item))), copyOf(art::buttonPicture2x(n))) << "button " << n;
    }
}

}  // namespace

// A publisher's menu as one file beside the program: the background, the ten button pictures, the
// icon, the two web addresses and the intro window's caption. The kit writes it; both programs
// read it in one read and decode its pictures with the same decoders as the built-in art.
//
// The file, all numbers little-endian:
//   magic     8 bytes  "DMENU\r\n\x1a" (a transfer that changes line ends or stops at ^Z shows)
//   version   u16      formatVersion
//   count     u16      the number of entries, itemCount
//   length    u32      the whole file's length in bytes
//   checksum  u32      CRC-32 (as zlib's) of every byte after this field
//   entries   count x { u16 item, u16 zero, u32 offset, u32 length }, each item once
//   data      the entries' bytes: pictures as JPEG, PNG or BMP files, texts as UTF-8
// Items 1..itemCount are in every file. Items itemCount+1..largestItem, the pictures drawn at twice
// the size for scaled desktops, may each be there or not: a file without them is read as before.
// Every size is checked against its bound before anything is allocated for it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/menu_file_messages.h"
#include "runtime/geometry.h"

namespace menufile {

// The file's name in the program's folder.
inline constexpr const char* fileName = "discmenu.menu";
inline constexpr std::uint16_t formatVersion = 1;

enum class Item : std::uint16_t {
    background = 1,
    // button01 .. button10 are 2 .. 11: button k shows picture 2k-1 normally and 2k while lit.
    button01 = 2,
    icon = 12,
    homePage = 13,
    educationSite = 14,
    caption = 15,
    // The version of the programs the kit made the file for.
    programVersion = 16,
    // The background and button01 .. button10 drawn at twice the size, 17 .. 27; optional.
    background2x = 17,
    button01x2 = 18,
};
// The items every file holds, and the highest item number a file may hold.
inline constexpr std::uint16_t itemCount = 16;
inline constexpr std::uint16_t largestItem = 27;

// The bounds a reader holds a file to.
inline constexpr std::size_t largestFile = 8u << 20;
inline constexpr std::size_t largestPicture = 4u << 20;
inline constexpr std::size_t largestText = 1024;

// A message of the menu file's tables with its values.
struct Reason {
    MenuFileMessage message;
    std::vector<std::string> values;
    std::string text(rt::Language language) const { return menuFileText(language, message, values); }
};

// What is wrong with a menu file, in words for the reader of an error box: text() in the reader's
// language, what() in English. A reason about one of its parts may end in what is wrong with that
// part, put in after the values in the same language.
class MenuFileError : public std::runtime_error {
public:
    explicit MenuFileError(Reason reason, std::optional<Reason> problem = std::nullopt)
        : std::runtime_error(textOf(rt::Language::english, reason, problem)),
          reason_(std::move(reason)),
          problem_(std::move(problem)) {}
    std::string text(rt::Language language) const { return textOf(language, reason_, problem_); }

private:
    static std::string textOf(rt::Language language, const Reason& reason, const std::optional<Reason>& problem) {
        std::vector<std::string> values = reason.values;
        if (problem) values.push_back(problem->text(language));
        return menuFileText(language, reason.message, values);
    }
    Reason reason_;
    std::optional<Reason> problem_;
};

// The picture of button picture n (1..10).
constexpr Item buttonItem(int n) { return static_cast<Item>(static_cast<int>(Item::button01) + n - 1); }
// The same picture drawn at twice the size, of the background or a button's picture.
constexpr Item doubledItem(Item item) {
    return static_cast<Item>(static_cast<int>(item) - static_cast<int>(Item::background) +
                             static_cast<int>(Item::background2x));
}
constexpr bool isDoubled(Item item) { return static_cast<int>(item) >= static_cast<int>(Item::background2x); }
// The size the menu lays a picture out at: the background 798 x 599, buttons 1..8 212 x 33, 9 and 10
// 90 x 22, the icon 48 x 48; a picture at twice the size, twice that. No picture may declare more.
using PictureSize = rt::PixelSize;
PictureSize pictureSize(Item item);

// The item's name in messages and in a menu folder ("background", "button03", "button03_2x",
// "home page"...).
std::string itemName(Item item);

// A menu file read and checked: its pictures are views into its own bytes.
class MenuFile {
public:
    // Checks the whole file; throws MenuFileError saying what is wrong.
    static MenuFile parse(std::vector<std::uint8_t> bytes);

    // Empty for a picture at twice the size that the file does not hold.
    std::span<const std::uint8_t> picture(Item item) const;
    const std::string& homePage() const { return homePage_; }
    const std::string& educationSite() const { return educationSite_; }
    const std::string& caption() const { return caption_; }
    const std::string& programVersion() const { return programVersion_; }

private:
    struct Place {
        std::size_t offset = 0;
        std::size_t length = 0;
    };
    std::vector<std::uint8_t> bytes_;
    std::array<Place, largestItem + 1> places_{};  // by item number
    std::string homePage_;
    std::string educationSite_;
    std::string caption_;
    std::string programVersion_;
};

// What the kit puts into a menu file.
struct MenuContents {
    std::vector<std::uint8_t> background;
    std::array<std::vector<std::uint8_t>, 10> buttons;
    // At twice the size; each may be left empty, and is then not written.
    std::vector<std::uint8_t> background2x;
    std::array<std::vector<std::uint8_t>, 10> buttons2x;
    std::vector<std::uint8_t> icon;
    std::string homePage;
    std::string educationSite;
    std::string caption;
    std::string programVersion;
};

// The file's bytes; throws MenuFileError when a part is beyond its bound or a text is not one a
// reader would accept.
std::vector<std::uint8_t> write(const MenuContents& contents);

// The version of the programs built from this source. Each program carries it after
// versionMarkPrefix, so that the kit can tell which version a program file is.
inline constexpr const char* versionMarkPrefix = "discmenu-program-version=";
std::string_view programVersion();

// The checksum the header carries: CRC-32 as zlib computes it.
std::uint32_t checksum(std::span<const std::uint8_t> bytes);

// Why a web address would not be opened as the publisher meant it (not http or https, a blank, a
// control character, too long), or nothing when it is one.
std::optional<Reason> addressProblem(std::string_view address);

}  // namespace menufile

#include "common/menu_file_messages.h"

namespace menufile {

namespace {

using enum MenuFileMessage;

constexpr rt::MessageEntry<MenuFileMessage> english[] = {
    {largerThanMiB, "it is larger than {0} MiB"},
    {notAMenuFile, "it is not a menu file"},
    {otherVersion, "it is of version {0}; this program reads version {1}: make it again with the kit of this program"},
    {cutShortOrLonger, "it is cut short or has bytes added"},
    {checksumMismatch, "it is damaged: its checksum does not match"},
    {contentsNotAsHeaderSays, "its table of contents is not as its header says"},
    {itemBeyondEnd, "its {0} lies beyond its end"},
    {itemLargerThanMay, "its {0} is larger than it may be"},
    {itemEmpty, "its {0} is empty"},
    {itemProblem, "its {0} {1}"},
    {partProblem, "the {0} {1}"},
    {partEmpty, "the {0} is empty"},
    {partLargerThanMiB, "the {0} is larger than {1} MiB"},
    {menuLargerThanMiB, "the menu would be larger than {0} MiB"},
    {longerThanBytes, "is longer than {0} bytes"},
    {notUtf8, "is not UTF-8 text"},
    {holdsControlCharacter, "holds a control character"},
    {addressEmpty, "is empty"},
    {longerThanCharacters, "is longer than {0} characters"},
    {holdsBlank, "holds a blank"},
    {notWebAddress, "is not an http:// or https:// address"},
    {namesNoSite, "names no site"},
    {cannotBeUsedBy, "The menu file {0} cannot be used by discmenu {1}: {2}."},
    {itemNotAPicture, "The menu file {0} cannot be used: its {1} is not a picture."},
    {itemNotOfSize, "The menu file {0} cannot be used: its {1} is not {2} x {3} pixels."},
    {itemOfOtherFormat, "The menu file {0} cannot be used: its {1} is a {2} picture, not a JPEG, PNG or BMP picture."},
};

// The items keep the names the menu folder and its text file give them, which the publisher reads there.
constexpr rt::MessageEntry<MenuFileMessage> simplifiedChinese[] = {
    {largerThanMiB, "它大于 {0} MiB"},
    {notAMenuFile, "它不是菜单文件"},
    {otherVersion, "它的版本是 {0}，本程序读取版本 {1}：请用本程序的工具包重新制作"},
    {cutShortOrLonger, "它被截短了或多出了字节"},
    {checksumMismatch, "它已损坏：校验和不符"},
    {contentsNotAsHeaderSays, "它的目录与文件头不符"},
    {itemBeyondEnd, "其中的 {0} 超出了文件末尾"},
    {itemLargerThanMay, "其中的 {0} 超过了允许的大小"},
    {itemEmpty, "其中的 {0} 为空"},
    {itemProblem, "其中的 {0} {1}"},
    {partProblem, "{0} {1}"},
    {partEmpty, "{0} 为空"},
    {partLargerThanMiB, "{0} 大于 {1} MiB"},
    {menuLargerThanMiB, "菜单将大于 {0} MiB"},
    {longerThanBytes, "长于 {0} 字节"},
    {notUtf8, "不是 UTF-8 文本"},
    {holdsControlCharacter, "含有控制字符"},
    {addressEmpty, "为空"},
    {longerThanCharacters, "长于 {0} 个字符"},
    {holdsBlank, "含有空格"},
    {notWebAddress, "不是 http:// 或 https:// 地址"},
    {namesNoSite, "没有指明网站"},
    {cannotBeUsedBy, "菜单文件 {0} 无法被 discmenu {1} 使用：{2}。"},
    {itemNotAPicture, "菜单文件 {0} 无法使用：其中的 {1} 不是图片。"},
    {itemNotOfSize, "菜单文件 {0} 无法使用：其中的 {1} 不是 {2} x {3} 像素。"},
    {itemOfOtherFormat, "菜单文件 {0} 无法使用：其中的 {1} 是 {2} 图片，不是 JPEG、PNG 或 BMP 图片。"},
};

}  // namespace

std::span<const rt::MessageEntry<MenuFileMessage>> menuFileMessageTable(rt::Language language) {
    if (language == rt::Language::simplifiedChinese) return simplifiedChinese;
    return english;
}

std::string menuFileText(rt::Language language, MenuFileMessage message, std::span<const std::string> arguments) {
    return rt::fillPlaceholders(rt::textOf(menuFileMessageTable(language), message), arguments);
}

}  // namespace menufile

#include "kit/checks/menu_check.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "common/menu_file.h"
#include "kit/checks/double_check.h"
#include "kit/messages/kit_messages.h"
#include "kit/publisher_menu/menu_preview.h"
#include "kit/publisher_menu/picture_check.h"
#include "runtime/pictures/picture_header.h"
#include "runtime/pictures/picture_rule.h"
#include "runtime/posix/whole_file.h"
#include "runtime/sdl/picture_decoder.h"

namespace kit {
namespace {

// The menu file's bytes, or nothing when there is none; `why` says why it cannot be read.
std::optional<std::vector<std::uint8_t>> readMenuBytes(const DiscFolder& disc, std::string& why) {
    try {
        return rt::posix::readWholeFile(disc.find(menufile::fileName), menufile::largestFile);
    } catch (const std::exception& e) {
        why = e.what();
        return std::nullopt;
    }
}

std::optional<menufile::MenuFile> readMenu(const DiscFolder& disc, std::string& why) {
    std::optional<std::vector<std::uint8_t>> bytes = readMenuBytes(disc, why);
    if (!bytes) return std::nullopt;
    try {
        return menufile::MenuFile::parse(std::move(*bytes));
    } catch (const std::exception& e) {
        why = e.what();
        return std::nullopt;
    }
}

void put16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

}  // namespace

namespace {

// The icon as the programs decode it: its header first, so that one declaring any size costs nothing.
rt::Picture decodedIcon(std::span<const std::uint8_t> icon) {
    return rt::decodeByRule({icon, menufile::pictureSize(menufile::Item::icon)},
                            [](std::span<const std::uint8_t> bytes) { return rt::sdl::decodePicture(bytes); });
}

}  // namespace

std::string menuIconProblem(std::span<const std::uint8_t> icon, rt::Language language) {
    const menufile::PictureSize side = menufile::pictureSize(menufile::Item::icon);
    const auto wrongSize = [&] {
        const std::string values[] = {std::to_string(side.width), std::to_string(side.height)};
        return kitText(language, KitMessage::iconOfWrongSize, values);
    };
    // A format the programs do not show is named; a size other than the icon's is told before decoding.
    if (std::string problem = pictureFormatProblem(icon, menufile::itemName(menufile::Item::icon), language);
        !problem.empty())
        return problem;
    const rt::PictureHeaderReading header = rt::readPictureHeader(icon);
    if (!header.header) return kitText(language, KitMessage::iconNotAPicture);
    if (std::string problem = pictureSizeProblem(icon, menufile::Item::icon, language); !problem.empty())
        return problem;
    rt::Picture picture;
    try {
        picture = decodedIcon(icon);
    } catch (const std::exception&) {
        return kitText(language, KitMessage::iconNotAPicture);
    }
    if (!picture || picture->width != side.width || picture->height != side.height) return wrongSize();
    return {};
}

std::optional<std::string> programFileVersion(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string prefix = menufile::versionMarkPrefix;
    const std::size_t at = bytes.find(prefix);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t start = at + prefix.size();
    const std::size_t end = bytes.find('\0', start);
    if (end == std::string::npos || end - start > 32) return std::nullopt;
    return bytes.substr(start, end - start);
}

void checkMenu(const DiscFolder& disc, Report& report) {
    const std::string topic = report.say(KitMessage::topicMenu);
    std::string why;
    const std::optional<std::vector<std::uint8_t>> bytes = readMenuBytes(disc, why);
    std::optional<menufile::MenuFile> menu;
    if (bytes) {
        try {
            menu = menufile::MenuFile::parse(*bytes);
        } catch (const menufile::MenuFileError& e) {
            why = e.text(report.language());
        } catch (const std::exception& e) {
            why = e.what();
        }
    }
    if (!menu) {
        if (why.empty())
            report.add(Severity::note, topic, KitMessage::noMenuFile, {menufile::fileName});
        else
            report.add(Severity::error, topic, KitMessage::menuFileCannotBeUsed, {menufile::fileName, why});
        return;
    }
    // Drawn with the program's own code: a picture it would refuse is refused here.
    if (!menuShows(*bytes, why, report.language())) {
        report.add(Severity::error, topic, why);
        return;
    }
    // A reader on a desktop scaled 150 % and more sees the doubles in their pictures' places.
    for (const std::string& warning : anotherDoubleWarnings(*bytes, menufile::itemName, report.language()))
        report.add(Severity::warning, topic, warning);
    if (const std::string problem = menuIconProblem(menu->picture(menufile::Item::icon), report.language());
        !problem.empty())
        report.add(Severity::warning, topic, KitMessage::menuIconKept, {problem});
    report.add(Severity::ok, topic,
               menu->caption().empty() ? KitMessage::menuFileShows : KitMessage::menuFileShowsCaption,
               {menufile::fileName, menu->homePage(), menu->educationSite(), menu->caption()});
    for (const char* program : {"discmenu", "discmenu.exe"}) {
        const std::string path = disc.path + "/" + program;
        if (!std::ifstream(path)) continue;
        const std::optional<std::string> version = programFileVersion(path);
        if (!version) {
            report.add(Severity::error, topic, KitMessage::programReadsNoMenuFile, {program, menu->programVersion()});
        } else if (*version != menu->programVersion()) {
            report.add(Severity::warning, topic, KitMessage::menuFileForOtherVersion,
                       {program, *version, menu->programVersion()});
        }
    }
}

std::optional<std::string> menuIconFile(const DiscFolder& disc) {
    std::string why;
    const std::optional<menufile::MenuFile> menu = readMenu(disc, why);
    if (!menu) return std::nullopt;
    if (!menuIconProblem(menu->picture(menufile::Item::icon)).empty()) return std::nullopt;
    const rt::Picture icon = decodedIcon(menu->picture(menufile::Item::icon));
    // One 32-bit picture: its colours bottom-up, then a mask that hides nothing.
    const int side = 48;
    const std::uint32_t maskRow = 8;  // 48 bits, padded to a whole number of 4-byte words
    const std::uint32_t imageSize = 40 + side * side * 4 + maskRow * side;
    std::string ico;
    put16(ico, 0);
    put16(ico, 1);  // an icon
    put16(ico, 1);  // one picture
    ico.push_back(static_cast<char>(side));
    ico.push_back(static_cast<char>(side));
    ico.push_back(0);  // no palette
    ico.push_back(0);
    put16(ico, 1);   // planes
    put16(ico, 32);  // bits per pixel
    put32(ico, imageSize);
    put32(ico, 6 + 16);  // where the picture starts
    put32(ico, 40);
    put32(ico, side);
    put32(ico, side * 2);  // the colours and the mask
    put16(ico, 1);
    put16(ico, 32);
    put32(ico, 0);  // uncompressed
    put32(ico, side * side * 4);
    put32(ico, 0);
    put32(ico, 0);
    put32(ico, 0);
    put32(ico, 0);
    for (int y = side - 1; y >= 0; --y)
        for (int x = 0; x < side; ++x) put32(ico, icon->at(x, y) | 0xFF000000u);
    ico.append(maskRow * side, '\0');
    return ico;
}

}  // namespace kit

#include "kit/publisher_menu/picture_check.h"

#include "common/menu_file.h"
#include "kit/messages/kit_messages.h"
#include "runtime/pictures/picture_header.h"
#include "runtime/pictures/picture_rule.h"

namespace kit {

std::string pictureFormatProblem(std::span<const std::uint8_t> bytes, const std::string& name, rt::Language language) {
    const rt::PictureHeaderReading reading = rt::readPictureHeader(bytes);
    if (reading.header) return {};
    switch (reading.refusal.kind) {
        case rt::PictureRefusal::Kind::otherFormat:
            return kitText(language, KitMessage::pictureOfOtherFormat,
                           std::vector<std::string>{name, reading.refusal.format});
        case rt::PictureRefusal::Kind::formNotRead:
            return kitText(language, KitMessage::pictureRefusedByRule,
                           std::vector<std::string>{name, rt::pictureRefusalText(language, reading.refusal)});
        default:
            return {};  // not a picture at all: the kit's findings have said so in their own words
    }
}

std::string pictureSizeProblem(std::span<const std::uint8_t> bytes, menufile::Item item, rt::Language language) {
    const rt::PictureHeaderReading reading = rt::readPictureHeader(bytes);
    const menufile::PictureSize wanted = menufile::pictureSize(item);
    if (!reading.header || (reading.header->width == static_cast<std::uint32_t>(wanted.width) &&
                            reading.header->height == static_cast<std::uint32_t>(wanted.height)))
        return {};
    return kitText(language, KitMessage::pictureOfSize,
                   std::vector<std::string>{menufile::itemName(item), std::to_string(reading.header->width),
                                            std::to_string(reading.header->height), std::to_string(wanted.width),
                                            std::to_string(wanted.height)});
}

std::string menuPicturesProblem(const std::vector<std::uint8_t>& menuFile, rt::Language language) {
    std::optional<menufile::MenuFile> menu;
    try {
        menu = menufile::MenuFile::parse(menuFile);
    } catch (const std::exception&) {
        return {};
    }
    for (int number = static_cast<int>(menufile::Item::background); number <= menufile::largestItem; ++number) {
        const auto item = static_cast<menufile::Item>(number);
        if (item == menufile::Item::icon ||
            (number > static_cast<int>(menufile::Item::icon) && !menufile::isDoubled(item)))
            continue;
        const std::span<const std::uint8_t> bytes = menu->picture(item);
        if (bytes.empty() && menufile::isDoubled(item)) continue;
        if (std::string problem = pictureFormatProblem(bytes, menufile::itemName(item), language); !problem.empty())
            return problem;
        if (std::string problem = pictureSizeProblem(bytes, item, language); !problem.empty()) return problem;
    }
    return {};
}

}  // namespace kit

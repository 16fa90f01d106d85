#include "kit/publisher_menu/menu_folder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <system_error>
#include <vector>

#include "art/artwork.h"
#include "kit/messages/kit_messages.h"
#include "kit/publisher_menu/menu_folder_files.h"
#include "kit/writing/file_in_place.h"
#include "menu/menu_art.h"
#include "runtime/posix/legacy_code_page.h"
#include "runtime/posix/whole_file.h"
#include "runtime/text/byte_source.h"
#include "runtime/text/text_decoding.h"
#include "runtime/text/utf8.h"
#include "startup/form2.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t largestMenuText = 64 * 1024;

// The extension a picture's bytes call for.
std::string extensionFor(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0) return ".png";
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return ".bmp";
    return ".jpg";
}

std::vector<menufile::Item> pictureItems() {
    std::vector<menufile::Item> items{menufile::Item::background};
    for (int n = 1; n <= 10; ++n) items.push_back(menufile::buttonItem(n));
    items.push_back(menufile::Item::icon);
    return items;
}

// The pictures drawn at twice the size, which a menu folder may hold or leave out.
std::vector<menufile::Item> doubledPictureItems() {
    std::vector<menufile::Item> items{menufile::Item::background2x};
    for (int n = 1; n <= 10; ++n) items.push_back(menufile::doubledItem(menufile::buttonItem(n)));
    return items;
}

// Where a picture's bytes go in the menu's contents.
std::vector<std::uint8_t>& pictureIn(menufile::MenuContents& contents, menufile::Item item) {
    if (item == menufile::Item::background) return contents.background;
    if (item == menufile::Item::icon) return contents.icon;
    if (item == menufile::Item::background2x) return contents.background2x;
    const int number = static_cast<int>(item);
    if (menufile::isDoubled(item)) return contents.buttons2x[number - static_cast<int>(menufile::Item::button01x2)];
    return contents.buttons[number - static_cast<int>(menufile::Item::button01)];
}

bool writeFile(const fs::path& path, std::span<const std::uint8_t> bytes, std::string& why, rt::Language language) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) why = kitText(language, KitMessage::cannotWriteFile, std::vector<std::string>{path.string()});
    return static_cast<bool>(out);
}

// menu.txt as UTF-8: UTF-16 with its mark decoded, a UTF-8 mark dropped, and anything else that is
// not UTF-8 read in the discs' legacy code page, as command.ini is.
std::optional<std::string> utf8Text(const std::vector<std::uint8_t>& bytes) {
    const std::string raw(bytes.begin(), bytes.end());
    rt::StringSource source(raw);
    rt::Utf16Decoder decoder(source);
    std::string text;
    char buffer[4096];
    while (const std::size_t got = decoder.read(buffer, sizeof buffer)) text.append(buffer, got);
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    if (rt::isValidUtf8(text)) return text;
    if (decoder.decodesUtf16()) return std::nullopt;
    return rt::posix::legacyToUtf8(text);
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

bool startMenuFolder(const std::string& folder, std::string& why, rt::Language language) {
    std::error_code error;
    if (fs::exists(folder, error) && !(fs::is_directory(folder, error) && fs::is_empty(folder, error))) {
        why = kitText(language, KitMessage::folderNotEmpty, std::vector<std::string>{folder});
        return false;
    }
    fs::create_directories(folder, error);
    if (error) {
        why = kitText(language, KitMessage::cannotMake, std::vector<std::string>{folder, error.message()});
        return false;
    }
    const auto programPicture = [](menufile::Item item) {
        if (item == menufile::Item::background) return art::background();
        if (item == menufile::Item::icon) return art::icon();
        if (item == menufile::Item::background2x) return art::background2x();
        if (menufile::isDoubled(item))
            return art::buttonPicture2x(static_cast<int>(item) - static_cast<int>(menufile::Item::button01x2) + 1);
        return art::buttonPicture(static_cast<int>(item) - static_cast<int>(menufile::Item::button01) + 1);
    };
    std::vector<menufile::Item> items = pictureItems();
    for (menufile::Item item : doubledPictureItems()) items.push_back(item);
    for (menufile::Item item : items) {
        const std::span<const std::uint8_t> bytes = programPicture(item);
        if (bytes.empty()) continue;  // art built without its pictures at twice the size
        if (!writeFile(fs::path(folder) / (menufile::itemName(item) + extensionFor(bytes)), bytes, why, language))
            return false;
    }
    // What to do with the folder, in the publisher's language, each line a comment that menu.txt's
    // reader passes over.
    std::string text;
    const std::string comment = kitText(language, KitMessage::menuTextComment);
    for (std::size_t start = 0; start < comment.size();) {
        const std::size_t end = std::min(comment.find('\n', start), comment.size());
        text += "; " + comment.substr(start, end - start) + "\n";
        start = end + 1;
    }
    text += "home page = " + MenuArt::builtInHomePage() + "\neducation site = " + MenuArt::builtInEducationSite() +
            "\ncaption = " + programCaption + "\n";
    return writeFile(fs::path(folder) / menuTextName,
                     std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), why, language);
}

std::optional<menufile::MenuContents> readMenuFolder(const std::string& folder, const std::string& programVersion,
                                                     std::string& why, rt::Language language,
                                                     PictureFiles* pictureFiles) {
    const auto say = [language](KitMessage message, std::initializer_list<std::string> values) {
        return kitText(language, message, std::vector<std::string>(values));
    };
    const std::optional<MenuFolderFiles> files = MenuFolderFiles::list(folder, why, language);
    if (!files) return std::nullopt;
    menufile::MenuContents contents;
    std::vector<menufile::Item> items = pictureItems();
    for (menufile::Item item : doubledPictureItems()) items.push_back(item);
    for (menufile::Item item : items) {
        const std::optional<std::string> name = files->picture(menufile::itemName(item), why, language);
        if (!name && !why.empty()) return std::nullopt;
        if (!name && menufile::isDoubled(item)) continue;
        if (!name) {
            why = say(KitMessage::pictureMissingFromFolder, {menufile::itemName(item), folder});
            return std::nullopt;
        }
        const fs::path path = fs::path(folder) / *name;
        std::optional<std::vector<std::uint8_t>> bytes;
        try {
            bytes = rt::posix::readWholeFile(path.string(), menufile::largestPicture);
        } catch (const std::exception& e) {
            why = e.what();
            return std::nullopt;
        }
        if (!bytes || bytes->empty()) {
            why = say(KitMessage::fileIsEmpty, {path.string()});
            return std::nullopt;
        }
        pictureIn(contents, item) = std::move(*bytes);
        if (pictureFiles) (*pictureFiles)[item] = *name;
    }

    const std::optional<std::string> textName = files->file(menuTextName, why, language);
    if (!textName && !why.empty()) return std::nullopt;
    const std::string textPath = (fs::path(folder) / textName.value_or(menuTextName)).string();
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
        bytes = rt::posix::readWholeFile(textPath, largestMenuText);
    } catch (const std::exception& e) {
        why = e.what();
        return std::nullopt;
    }
    if (!bytes) {
        why = say(KitMessage::fileIsMissing, {textPath});
        return std::nullopt;
    }
    const std::optional<std::string> text = utf8Text(*bytes);
    if (!text) {
        why = say(KitMessage::menuTextUnreadable, {textPath, rt::posix::legacyCodePage()});
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start <= text->size();) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        const std::string line = trimmed(std::string_view(*text).substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        const std::size_t equals = line.find('=');
        const std::string name = equals == std::string::npos ? line : trimmed(line.substr(0, equals));
        if (equals == std::string::npos || (name != "home page" && name != "education site" && name != "caption")) {
            why = say(KitMessage::menuTextLineUnexpected, {textPath, std::to_string(lineNumber)});
            return std::nullopt;
        }
        if (values.contains(name)) {
            why = say(KitMessage::menuTextGivenTwice, {textPath, std::to_string(lineNumber), name});
            return std::nullopt;
        }
        values[name] = trimmed(line.substr(equals + 1));
    }
    for (const char* name : {"home page", "education site"}) {
        if (!values.contains(name)) {
            why = say(KitMessage::menuTextGivesNo, {textPath, name});
            return std::nullopt;
        }
    }
    contents.homePage = values["home page"];
    contents.educationSite = values["education site"];
    contents.caption = values["caption"];
    contents.programVersion = programVersion;
    // What the program would refuse is refused here, with the file to mend named: menu.txt for its
    // texts, else the folder, whose pictures together may be beyond what a menu may hold.
    try {
        menufile::write(contents);
    } catch (const menufile::MenuFileError& e) {
        // The error does not say which part it is about; its English words do, in every language.
        const std::string english = e.what();
        const bool aboutText = english.starts_with("the home page") || english.starts_with("the education site") ||
                               english.starts_with("the caption");
        why = say(KitMessage::menuPartProblem, {aboutText ? textPath : folder, e.text(language)});
        return std::nullopt;
    }
    return contents;
}

bool putMenuFile(const std::vector<std::uint8_t>& bytes, const std::string& disc, std::string& why,
                 rt::Language language) {
    const fs::path target = fs::path(disc) / menufile::fileName;
    // A file cut short never shows in the disc folder, however the kit ends.
    std::string reason;
    if (!putFileInPlace(bytes, target.string(), 0644, reason)) {
        why = kitText(language, KitMessage::cannotPutInPlace, std::vector<std::string>{target.string()});
        return false;
    }
    return true;
}

}  // namespace kit

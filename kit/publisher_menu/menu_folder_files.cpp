#include "kit/publisher_menu/menu_folder_files.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <system_error>

#include "common/menu_file.h"
#include "kit/messages/kit_messages.h"
#include "runtime/pictures/picture_header.h"
#include "runtime/text/ascii_case.h"

namespace kit {

namespace {

namespace fs = std::filesystem;

constexpr const char* pictureExtensions[] = {".jpg", ".jpeg", ".png", ".bmp"};

// The name before its extension, and its extension with the dot, in lower case.
std::string stemOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return rt::lowerAscii(dot == std::string::npos || dot == 0 ? name : name.substr(0, dot));
}
std::string extensionOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : rt::lowerAscii(name.substr(dot));
}

// The first bytes of a plain file, as many as a picture may hold: enough for every header, and for
// the formats told by their end (TGA) in a file of a menu picture's size.
std::vector<std::uint8_t> firstBytes(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return {};
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(menufile::largestPicture);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    return bytes;
}

// What a file of a picture's name holds, by its header: a JPEG, PNG or BMP (of a form the programs
// read or not: that is the rule's to say), a picture of another format, or no picture at all.
enum class Holds { shownFormat, otherFormat, noPicture };

Holds whatItHolds(const std::vector<std::uint8_t>& bytes, std::string& format) {
    const rt::PictureHeaderReading reading = rt::readPictureHeader(bytes);
    if (reading.header) return Holds::shownFormat;
    switch (reading.refusal.kind) {
        case rt::PictureRefusal::Kind::otherFormat:
            format = reading.refusal.format;
            return Holds::otherFormat;
        case rt::PictureRefusal::Kind::notAPicture:
            return Holds::noPicture;
        default:
            return Holds::shownFormat;
    }
}

// Why two files cannot both be taken for one part.
std::string twoFiles(const std::string& part, const std::string& folder, const std::string& first,
                     const std::string& second, rt::Language language) {
    if (rt::lowerAscii(first) == rt::lowerAscii(second))
        return kitText(language, KitMessage::namesDifferOnlyInCase, std::vector<std::string>{folder, first, second});
    return kitText(language, KitMessage::twoPicturesFor, std::vector<std::string>{part, folder, first, second});
}

}  // namespace

std::optional<MenuFolderFiles> MenuFolderFiles::list(const std::string& folder, std::string& why,
                                                     rt::Language language) {
    MenuFolderFiles files;
    files.folder_ = folder;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        files.names_.push_back(entry->path().filename().string());
    if (error) {
        const bool missing = error == std::errc::no_such_file_or_directory;
        why = kitText(language, missing ? KitMessage::noFolder : KitMessage::cannotReadFolder,
                      std::vector<std::string>{folder, error.message()});
        return std::nullopt;
    }
    std::sort(files.names_.begin(), files.names_.end());
    return files;
}

std::optional<std::string> MenuFolderFiles::picture(const std::string& stem, std::string& why,
                                                    rt::Language language) const {
    why.clear();
    std::vector<std::string> shown;
    std::optional<std::string> otherFormat;  // the first file of another format, its problem in `why`
    std::optional<std::string> noPicture;    // the first file that is no picture
    for (const std::string& name : names_) {
        if (stemOf(name) != stem) continue;
        const std::string extension = extensionOf(name);
        if (std::find(std::begin(pictureExtensions), std::end(pictureExtensions), extension) !=
            std::end(pictureExtensions)) {
            shown.push_back(name);
            continue;
        }
        std::string format;
        switch (whatItHolds(firstBytes(fs::path(folder_) / name), format)) {
            case Holds::shownFormat:
                shown.push_back(name);
                break;
            case Holds::otherFormat:
                if (!otherFormat) {
                    otherFormat = name;
                    why = kitText(language, KitMessage::pictureOfOtherFormat, std::vector<std::string>{name, format});
                }
                break;
            case Holds::noPicture:
                if (!noPicture) noPicture = name;
                break;
        }
    }
    if (shown.size() > 1) {
        why = twoFiles(stem, folder_, shown[0], shown[1], language);
        return std::nullopt;
    }
    if (shown.size() == 1) {
        why.clear();
        return shown[0];
    }
    if (!otherFormat && noPicture)
        why = kitText(language, KitMessage::pictureNotShownSaveAs, std::vector<std::string>{*noPicture});
    return std::nullopt;
}

std::optional<std::string> MenuFolderFiles::file(const std::string& name, std::string& why,
                                                 rt::Language language) const {
    why.clear();
    std::vector<std::string> found;
    for (const std::string& each : names_)
        if (rt::lowerAscii(each) == rt::lowerAscii(name)) found.push_back(each);
    if (found.size() > 1) {
        why =
            kitText(language, KitMessage::namesDifferOnlyInCase, std::vector<std::string>{folder_, found[0], found[1]});
        return std::nullopt;
    }
    if (found.empty()) return std::nullopt;
    return found[0];
}

}  // namespace kit

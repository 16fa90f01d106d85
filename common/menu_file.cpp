#include "common/menu_file.h"

#include <cstring>

#include "common/text_rule.h"
#include "runtime/text/utf8.h"

namespace menufile {
namespace {

using enum MenuFileMessage;

constexpr std::uint8_t magic[8] = {'D', 'M', 'E', 'N', 'U', '\r', '\n', 0x1a};
constexpr std::size_t headerSize = 20;
constexpr std::size_t entrySize = 12;
constexpr std::size_t checksumStart = 20;
// Longer than any address a publisher prints on a disc's cover, short enough for every shell.
constexpr std::size_t longestAddress = 1024;

std::uint32_t crc32Of(std::span<const std::uint8_t> bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t byte : bytes) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::uint32_t read16(const std::uint8_t* at) { return at[0] | (at[1] << 8); }
std::uint32_t read32(const std::uint8_t* at) {
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}
void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}
void set32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) out[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
}

bool isText(Item item) {
    const auto number = static_cast<std::uint16_t>(item);
    return number >= static_cast<std::uint16_t>(Item::homePage) && !isDoubled(item);
}

// Why a text would be shown or used other than as written, or nothing.
std::optional<Reason> textProblem(std::string_view text) {
    if (text.size() > largestText) return Reason{longerThanBytes, {std::to_string(largestText)}};
    if (!rt::isValidUtf8(text)) return Reason{notUtf8, {}};
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return Reason{holdsControlCharacter, {}};
    return std::nullopt;
}

// Sizes in messages are in MiB.
std::string mebibytes(std::size_t bytes) { return std::to_string(bytes >> 20); }

}  // namespace

// One literal, so that the prefix and the version lie together in the program file.
constexpr char versionMark[] = "discmenu-program-version=" DISCMENU_VERSION;

std::string_view programVersion() { return std::string_view(versionMark).substr(std::strlen(versionMarkPrefix)); }

std::uint32_t checksum(std::span<const std::uint8_t> bytes) { return crc32Of(bytes); }

PictureSize pictureSize(Item item) {
    if (isDoubled(item)) {
        const PictureSize single =
            pictureSize(static_cast<Item>(static_cast<int>(item) - static_cast<int>(Item::background2x) + 1));
        return {2 * single.width, 2 * single.height};
    }
    const auto number = static_cast<int>(item);
    if (item == Item::background) return {798, 599};
    if (item == Item::icon) return {48, 48};
    if (number >= static_cast<int>(buttonItem(9)) && number <= static_cast<int>(buttonItem(10))) return {90, 22};
    return {212, 33};
}

std::string itemName(Item item) {
    const auto number = static_cast<int>(item);
    if (isDoubled(item) && number <= largestItem)
        return itemName(static_cast<Item>(number - static_cast<int>(Item::background2x) + 1)) + "_2x";
    if (number >= static_cast<int>(Item::button01) && number < static_cast<int>(Item::icon)) {
        const int n = number - static_cast<int>(Item::button01) + 1;
        return std::string("button") + (n < 10 ? "0" : "") + std::to_string(n);
    }
    switch (item) {
        case Item::background:
            return "background";
        case Item::icon:
            return "icon";
        case Item::homePage:
            return "home page";
        case Item::educationSite:
            return "education site";
        case Item::caption:
            return "caption";
        case Item::programVersion:
            return "program version";
        default:
            return "item " + std::to_string(number);
    }
}

std::optional<Reason> addressProblem(std::string_view address) {
    if (address.empty()) return Reason{addressEmpty, {}};
    if (address.size() > longestAddress) return Reason{longerThanCharacters, {std::to_string(longestAddress)}};
    // A byte that is not UTF-8 decodes as one replacement character, refused below as not UTF-8.
    for (const rt::CodePoint& point : rt::decodeUtf8(address)) {
        if (textrule::isControl(point.value)) return Reason{holdsControlCharacter, {}};
        if (point.value == ' ' || textrule::isNonAsciiBlank(point.value)) return Reason{holdsBlank, {}};
    }
    const bool web = address.starts_with("http://") || address.starts_with("https://");
    if (!web) return Reason{notWebAddress, {}};
    if (address == "http://" || address == "https://") return Reason{namesNoSite, {}};
    if (!rt::isValidUtf8(address)) return Reason{notUtf8, {}};
    return std::nullopt;
}

MenuFile MenuFile::parse(std::vector<std::uint8_t> bytes) {
    if (bytes.size() > largestFile) throw MenuFileError({largerThanMiB, {mebibytes(largestFile)}});
    if (bytes.size() < headerSize || std::memcmp(bytes.data(), magic, sizeof magic) != 0)
        throw MenuFileError({notAMenuFile, {}});
    const std::uint8_t* data = bytes.data();
    const std::uint32_t version = read16(data + 8);
    if (version != formatVersion)
        throw MenuFileError({otherVersion, {std::to_string(version), std::to_string(formatVersion)}});
    const std::uint32_t count = read16(data + 10);
    if (read32(data + 12) != bytes.size()) throw MenuFileError({cutShortOrLonger, {}});
    if (read32(data + 16) != crc32Of(std::span(bytes).subspan(checksumStart)))
        throw MenuFileError({checksumMismatch, {}});
    if (count < itemCount || count > largestItem || headerSize + count * entrySize > bytes.size())
        throw MenuFileError({contentsNotAsHeaderSays, {}});

    MenuFile file;
    std::array<bool, largestItem + 1> seen{};
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint8_t* entry = data + headerSize + k * entrySize;
        const std::uint32_t number = read16(entry);
        const std::uint32_t offset = read32(entry + 4);
        const std::uint32_t length = read32(entry + 8);
        if (number < 1 || number > largestItem || seen[number] || read16(entry + 2) != 0)
            throw MenuFileError({contentsNotAsHeaderSays, {}});
        seen[number] = true;
        const auto item = static_cast<Item>(number);
        if (offset > bytes.size() || length > bytes.size() - offset)
            throw MenuFileError({itemBeyondEnd, {itemName(item)}});
        const std::size_t bound = isText(item) ? largestText : largestPicture;
        if (length > bound) throw MenuFileError({itemLargerThanMay, {itemName(item)}});
        if (!isText(item) && length == 0) throw MenuFileError({itemEmpty, {itemName(item)}});
        file.places_[number] = {offset, length};
    }
    for (std::size_t number = 1; number <= itemCount; ++number)
        if (!seen[number]) throw MenuFileError({contentsNotAsHeaderSays, {}});

    const auto text = [&](Item item) {
        const Place place = file.places_[static_cast<std::size_t>(item)];
        std::string value(reinterpret_cast<const char*>(data) + place.offset, place.length);
        if (std::optional<Reason> problem = textProblem(value))
            throw MenuFileError({itemProblem, {itemName(item)}}, std::move(problem));
        return value;
    };
    file.homePage_ = text(Item::homePage);
    file.educationSite_ = text(Item::educationSite);
    file.caption_ = text(Item::caption);
    file.programVersion_ = text(Item::programVersion);
    for (Item item : {Item::homePage, Item::educationSite}) {
        const std::string& address = item == Item::homePage ? file.homePage_ : file.educationSite_;
        if (std::optional<Reason> problem = addressProblem(address))
            throw MenuFileError({itemProblem, {itemName(item)}}, std::move(problem));
    }
    file.bytes_ = std::move(bytes);
    return file;
}

std::span<const std::uint8_t> MenuFile::picture(Item item) const {
    const Place place = places_.at(static_cast<std::size_t>(item));
    return std::span(bytes_).subspan(place.offset, place.length);
}

std::vector<std::uint8_t> write(const MenuContents& contents) {
    std::vector<std::pair<Item, std::span<const std::uint8_t>>> parts;
    const auto bytesOf = [](const std::string& text) {
        return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    };
    parts.emplace_back(Item::background, contents.background);
    for (int n = 1; n <= 10; ++n) parts.emplace_back(buttonItem(n), contents.buttons[n - 1]);
    parts.emplace_back(Item::icon, contents.icon);
    parts.emplace_back(Item::homePage, bytesOf(contents.homePage));
    parts.emplace_back(Item::educationSite, bytesOf(contents.educationSite));
    parts.emplace_back(Item::caption, bytesOf(contents.caption));
    parts.emplace_back(Item::programVersion, bytesOf(contents.programVersion));
    if (!contents.background2x.empty()) parts.emplace_back(Item::background2x, contents.background2x);
    for (int n = 1; n <= 10; ++n)
        if (!contents.buttons2x[n - 1].empty())
            parts.emplace_back(doubledItem(buttonItem(n)), contents.buttons2x[n - 1]);

    std::size_t total = headerSize + parts.size() * entrySize;
    for (const auto& [item, part] : parts) {
        if (isText(item)) {
            const std::string text(reinterpret_cast<const char*>(part.data()), part.size());
            if (std::optional<Reason> problem = textProblem(text))
                throw MenuFileError({partProblem, {itemName(item)}}, std::move(problem));
        } else if (part.empty()) {
            throw MenuFileError({partEmpty, {itemName(item)}});
        } else if (part.size() > largestPicture) {
            throw MenuFileError({partLargerThanMiB, {itemName(item), mebibytes(largestPicture)}});
        }
        total += part.size();
    }
    for (const std::string* address : {&contents.homePage, &contents.educationSite})
        if (std::optional<Reason> problem = addressProblem(*address))
            throw MenuFileError(
                {partProblem, {itemName(address == &contents.homePage ? Item::homePage : Item::educationSite)}},
                std::move(problem));
    if (total > largestFile) throw MenuFileError({menuLargerThanMiB, {mebibytes(largestFile)}});

    std::vector<std::uint8_t> out(magic, magic + sizeof magic);
    out.reserve(total);
    put16(out, formatVersion);
    put16(out, static_cast<std::uint32_t>(parts.size()));
    put32(out, static_cast<std::uint32_t>(total));
    put32(out, 0);  // the checksum, once the rest is there
    std::size_t offset = headerSize + parts.size() * entrySize;
    for (const auto& [item, part] : parts) {
        put16(out, static_cast<std::uint16_t>(item));
        put16(out, 0);
        put32(out, static_cast<std::uint32_t>(offset));
        put32(out, static_cast<std::uint32_t>(part.size()));
        offset += part.size();
    }
    for (const auto& [item, part] : parts) out.insert(out.end(), part.begin(), part.end());
    set32(out, 16, crc32Of(std::span(out).subspan(checksumStart)));
    return out;
}

}  // namespace menufile

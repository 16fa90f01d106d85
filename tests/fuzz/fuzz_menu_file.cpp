// Feeds arbitrary bytes to the menu file's reader, which both programs run on a file anyone could
// have changed. Each input is read twice: as it is, and with its length and checksum made to match,
// so that the fuzzer gets past the header to the table of contents and the texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/menu_file.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
}

std::vector<menufile::Item> pictureItems() {
    std::vector<menufile::Item> items{menufile::Item::background, menufile::Item::icon};
    for (int n = 1; n <= 10; ++n) items.push_back(menufile::buttonItem(n));
    return items;
}

bool within(std::span<const std::uint8_t> part, const std::vector<std::uint8_t>& whole) {
    return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

// A file the reader accepts keeps the promises its users rely on, and writes back to a file that
// reads the same.
void readAndCheck(const std::vector<std::uint8_t>& input) {
    std::optional<menufile::MenuFile> file;
    try {
        file.emplace(menufile::MenuFile::parse(input));
    } catch (const menufile::MenuFileError&) {
        return;
    }
    check(input.size() <= menufile::largestFile);
    menufile::MenuContents contents;
    std::size_t total = 0;
    for (menufile::Item item : pictureItems()) {
        const std::span<const std::uint8_t> picture = file->picture(item);
        check(!picture.empty() && picture.size() <= menufile::largestPicture);
        total += picture.size();
        std::vector<std::uint8_t> copy(picture.begin(), picture.end());
        if (item == menufile::Item::background)
            contents.background = std::move(copy);
        else if (item == menufile::Item::icon)
            contents.icon = std::move(copy);
        else
            contents.buttons[static_cast<int>(item) - static_cast<int>(menufile::Item::button01)] = std::move(copy);
    }
    check(!menufile::addressProblem(file->homePage()));
    check(!menufile::addressProblem(file->educationSite()));
    for (const std::string* text : {&file->caption(), &file->programVersion()}) {
        check(text->size() <= menufile::largestText);
        for (unsigned char c : *text) check(c >= 0x20 && c != 0x7F);
    }
    contents.homePage = file->homePage();
    contents.educationSite = file->educationSite();
    contents.caption = file->caption();
    contents.programVersion = file->programVersion();

    std::vector<std::uint8_t> written;
    try {
        written = menufile::write(contents);
    } catch (const menufile::MenuFileError&) {
        // Only a file whose entries share their bytes can hold more than one written out may.
        const std::size_t texts = contents.homePage.size() + contents.educationSite.size() + contents.caption.size() +
                                  contents.programVersion.size();
        check(20 + menufile::itemCount * 12 + total + texts > menufile::largestFile);
        return;
    }
    const menufile::MenuFile again = menufile::MenuFile::parse(written);
    check(again.homePage() == file->homePage() && again.educationSite() == file->educationSite() &&
          again.caption() == file->caption() && again.programVersion() == file->programVersion());
    for (menufile::Item item : pictureItems()) {
        const std::span<const std::uint8_t> a = file->picture(item), b = again.picture(item);
        check(std::vector<std::uint8_t>(a.begin(), a.end()) == std::vector<std::uint8_t>(b.begin(), b.end()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> input(data, data + size);
    readAndCheck(input);
    if (size >= 20 && size <= menufile::largestFile) {
        put32(input, 12, static_cast<std::uint32_t>(size));
        put32(input, 16, menufile::checksum(std::span(input).subspan(20)));
        readAndCheck(input);
    }
    return 0;
}

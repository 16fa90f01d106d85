#include "menu/menu_art.h"

#include <stdexcept>

#include "art/artwork.h"
#include "runtime/runtime_error.h"

namespace {

// The publisher's pages of the program's own menu; a publisher gives its own in the menu file.
constexpr const char* programHomePage = DISCMENU_HOME_PAGE;
constexpr const char* programEducationSite = DISCMENU_EDU_SITE;

// Why the menu file cannot be read or used, in the reader's language where its words are in a table.
rt::RuntimeError::TextIn reasonOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const menufile::MenuFileError& e) {
        return [e](rt::Language language) { return e.text(language); };
    } catch (const rt::RuntimeError& e) {
        return [e](rt::Language language) { return e.text(language); };
    } catch (const std::exception& e) {
        return [what = std::string(e.what())](rt::Language) { return what; };
    }
}

}  // namespace

std::string MenuArt::builtInHomePage() { return programHomePage; }
std::string MenuArt::builtInEducationSite() { return programEducationSite; }

MenuArt::MenuArt(FileReader read, std::string fileName) : readFile_(std::move(read)), fileName_(std::move(fileName)) {}

const menufile::MenuFile* MenuArt::menu() const {
    bool justRead = false;
    {
        std::lock_guard lock(mutex_);
        if (!loaded_) {
            loaded_ = justRead = true;
            try {
                if (std::optional<std::vector<std::uint8_t>> bytes = readFile_())
                    menu_.emplace(menufile::MenuFile::parse(std::move(*bytes)));
            } catch (const std::exception&) {
                error_ = std::make_exception_ptr(rt::RuntimeError(
                    rt::error::internal,
                    [file = fileName_, reason = reasonOf(std::current_exception())](rt::Language language) {
                        const std::string values[] = {file, std::string(menufile::programVersion()), reason(language)};
                        return menufile::menuFileText(language, menufile::MenuFileMessage::cannotBeUsedBy, values);
                    }));
            }
        }
    }
    if (justRead && whenRead_) whenRead_();
    std::lock_guard lock(mutex_);
    if (error_) std::rethrow_exception(error_);
    return menu_ ? &*menu_ : nullptr;
}

std::span<const std::uint8_t> MenuArt::background() const {
    const menufile::MenuFile* file = menu();
    return file ? file->picture(menufile::Item::background) : art::background();
}

std::span<const std::uint8_t> MenuArt::buttonPicture(int n) const {
    const menufile::MenuFile* file = menu();
    if (n < 1 || n > 10) throw std::out_of_range("no button picture " + std::to_string(n));
    return file ? file->picture(menufile::buttonItem(n)) : art::buttonPicture(n);
}

std::span<const std::uint8_t> MenuArt::background2x() const {
    const menufile::MenuFile* file = menu();
    return file ? file->picture(menufile::Item::background2x) : art::background2x();
}

std::span<const std::uint8_t> MenuArt::buttonPicture2x(int n) const {
    const menufile::MenuFile* file = menu();
    if (n < 1 || n > 10) throw std::out_of_range("no button picture " + std::to_string(n));
    return file ? file->picture(menufile::doubledItem(menufile::buttonItem(n))) : art::buttonPicture2x(n);
}

std::span<const std::uint8_t> MenuArt::icon() const {
    const menufile::MenuFile* file = menu();
    return file ? file->picture(menufile::Item::icon) : art::icon();
}

std::string MenuArt::homePage() const {
    const menufile::MenuFile* file = menu();
    return file ? file->homePage() : programHomePage;
}

std::string MenuArt::educationSite() const {
    const menufile::MenuFile* file = menu();
    return file ? file->educationSite() : programEducationSite;
}

std::optional<std::string> MenuArt::caption() const {
    const menufile::MenuFile* file = menu();
    if (!file || file->caption().empty()) return std::nullopt;
    return file->caption();
}

#include "runtime/language.h"

#include <string_view>
#include <vector>

#include "runtime/text/ascii_case.h"

namespace rt {

namespace {

// A locale name is language[_territory][.codeset][@modifier]; gettext's list and BCP 47 tags also
// write a script ("zh_Hans", "zh-Hant-TW"). The parts after the language, without codeset and modifier.
std::vector<std::string_view> partsOf(std::string_view name) {
    name = name.substr(0, name.find_first_of(".@"));
    std::vector<std::string_view> parts;
    while (!name.empty()) {
        const std::size_t end = std::min(name.find_first_of("_-"), name.size());
        parts.push_back(name.substr(0, end));
        name.remove_prefix(std::min(end + 1, name.size()));
    }
    return parts;
}

Language languageOfName(std::string_view name) {
    const std::vector<std::string_view> parts = partsOf(name);
    if (parts.empty() || !sameIgnoringCase(parts[0], "zh")) return Language::english;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        for (std::string_view traditional : {"Hant", "TW", "HK", "MO"})
            if (sameIgnoringCase(parts[i], traditional)) return Language::english;
    }
    return Language::simplifiedChinese;
}

const std::string* firstSet(std::initializer_list<const std::optional<std::string>*> variables) {
    for (const std::optional<std::string>* variable : variables)
        if (*variable && !(*variable)->empty()) return &**variable;
    return nullptr;
}

}  // namespace

Language languageFromLocale(const LocaleVariables& variables) {
    const std::string* locale = firstSet({&variables.lcAll, &variables.lcMessages, &variables.lang});
    if (!locale) return Language::english;
    const std::string_view name = std::string_view(*locale).substr(0, locale->find_first_of(".@"));
    // In the C locale gettext ignores LANGUAGE, so a program run with LC_ALL=C speaks its own language.
    if (name == "C" || name == "POSIX") return Language::english;
    if (variables.language) {
        std::string_view list = *variables.language;
        while (!list.empty()) {
            const std::size_t end = std::min(list.find(':'), list.size());
            if (end > 0) return languageOfName(list.substr(0, end));
            list.remove_prefix(std::min(end + 1, list.size()));
        }
    }
    return languageOfName(*locale);
}

Language languageFromWindowsLanguageId(std::uint16_t languageId) {
    constexpr std::uint16_t chinese = 0x04;
    if ((languageId & 0x3FF) != chinese) return Language::english;
    switch (languageId >> 10) {
        case 0x01:  // Taiwan
        case 0x03:  // Hong Kong
        case 0x05:  // Macao
        case 0x1F:  // Traditional Chinese, no region
            return Language::english;
        default:  // China, Singapore, Simplified Chinese and Chinese with no region
            return Language::simplifiedChinese;
    }
}

}  // namespace rt

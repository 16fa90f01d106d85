#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rt {

// The languages the program's own texts are written in. A reader whose system speaks Chinese in
// simplified characters reads them in Chinese; every other reader, Traditional Chinese included
// (there is no table in traditional characters), reads them in English.
enum class Language { english, simplifiedChinese };

// The POSIX locale variables that decide the language of messages, as the environment holds them;
// an unset variable is nothing.
struct LocaleVariables {
    std::optional<std::string> lcAll;       // LC_ALL
    std::optional<std::string> lcMessages;  // LC_MESSAGES
    std::optional<std::string> lang;        // LANG
    std::optional<std::string> language;    // LANGUAGE, gettext's list of languages
};

// The language of messages as gettext chooses it: the first non-empty one of LC_ALL, LC_MESSAGES
// and LANG names the locale; unless that is C or POSIX (or nothing), the first entry of LANGUAGE
// comes before it. "zh", "zh_CN", "zh_SG", "zh_Hans" and the like give Chinese; "zh_TW", "zh_HK",
// "zh_MO" and "zh_Hant" give English.
Language languageFromLocale(const LocaleVariables& variables);

// The language for a Windows language identifier (LANGID, as GetUserDefaultUILanguage returns it):
// Chinese for the primary language Chinese unless its sublanguage is a traditional one (Taiwan,
// Hong Kong, Macao, or the neutral Traditional Chinese).
Language languageFromWindowsLanguageId(std::uint16_t languageId);

}  // namespace rt

#pragma once

#include "runtime/language.h"

namespace rt::posix {

// The locale variables of this process's environment, read once as the program starts; the
// language they choose is languageFromLocale's to say.
LocaleVariables localeVariables();

}  // namespace rt::posix

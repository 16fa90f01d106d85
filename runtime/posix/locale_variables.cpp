#include "runtime/posix/locale_variables.h"

#include <cstdlib>

namespace rt::posix {

namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

}  // namespace

LocaleVariables localeVariables() {
    return {variable("LC_ALL"), variable("LC_MESSAGES"), variable("LANG"), variable("LANGUAGE")};
}

}  // namespace rt::posix

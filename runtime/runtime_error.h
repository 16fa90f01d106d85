#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "runtime/runtime_messages.h"

namespace rt {

// An error raised by a runtime operation. Like the errors of the forms runtime the program was
// designed for, it carries a number and a text; the runtime's error boundary shows both in the
// error box and ends the program. Handlers never catch it. Its text is a message of the runtime's
// tables with its values, shown in the reader's language; what() gives it in English.
class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int number, RuntimeMessage message, std::vector<std::string> arguments = {})
        : std::runtime_error(runtimeText(Language::english, message, arguments)),
          number_(number),
          message_(message),
          arguments_(std::move(arguments)) {}
    int number() const noexcept { return number_; }
    std::string text(Language language) const { return runtimeText(language, message_, arguments_); }

private:
    int number_;
    RuntimeMessage message_;
    std::vector<std::string> arguments_;
};

// The numbers used by the runtime, after the forms runtime's own catalogue so that a reader who
// reports "error 53" means the same thing everywhere.
namespace error {
inline constexpr int invalidArgument = 5;
inline constexpr int fileNotFound = 53;
inline constexpr int inputPastEnd = 62;
inline constexpr int permissionDenied = 70;
inline constexpr int pathAccess = 75;
inline constexpr int invalidPicture = 481;
inline constexpr int internal = 51;
}  // namespace error

}  // namespace rt

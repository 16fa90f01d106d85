#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "runtime/text/runtime_messages.h"

namespace rt {

// An error raised by a runtime operation. Like the errors of the forms runtime the program was
// designed for, it carries a number and a text; the runtime's error boundary shows both in the
// error box and ends the program. Handlers never catch it. Its text is a message of the runtime's
// tables with its values, shown in the reader's language; what() gives it in English. An error
// whose words a layer above the runtime keeps in tables of its own (a menu file's reasons) gives
// the runtime its text in each language instead.
class RuntimeError : public std::runtime_error {
public:
    using TextIn = std::function<std::string(Language)>;

    RuntimeError(int number, RuntimeMessage message, std::vector<std::string> arguments = {})
        : RuntimeError(number, [message, arguments = std::move(arguments)](Language language) {
              return runtimeText(language, message, arguments);
          }) {}
    RuntimeError(int number, TextIn textIn)
        : std::runtime_error(textIn(Language::english)), number_(number), textIn_(std::move(textIn)) {}
    int number() const noexcept { return number_; }
    std::string text(Language language) const { return textIn_(language); }

private:
    int number_;
    TextIn textIn_;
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

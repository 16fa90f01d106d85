#pragma once

#include <optional>
#include <string>

namespace kit {

// The options of the kit's command line, each a bit of an Options set.
enum class Option : unsigned { output, label, art, force, certificate, key, passwordFile, timestamp, programs };
using Options = unsigned;
constexpr Options bit(Option option) { return 1u << static_cast<unsigned>(option); }

// What a command is given on the command line, once the command table has found it well formed:
// every option a command needs is there, and no option it does not take.
struct Arguments {
    std::string command;
    std::string folder;
    std::string disc;  // brand's second folder
    std::optional<std::string> programs;
    std::optional<std::string> output;
    std::optional<std::string> label;
    std::optional<std::string> art;
    std::optional<std::string> certificate;
    std::optional<std::string> key;
    std::optional<std::string> passwordFile;
    std::optional<std::string> timestamp;
    bool force = false;
    Options given = 0;
};

}  // namespace kit

#include "kit/commands/command_table.h"

#include <algorithm>
#include <array>

#include "kit/commands/kit_commands.h"

namespace kit {

namespace {

constexpr Options signingOptions =
    bit(Option::certificate) | bit(Option::key) | bit(Option::passwordFile) | bit(Option::timestamp);

const std::array commands{
    KitCommand{"check", 1, KitMessage::oneCommandAndOneFolder, bit(Option::art), 0, KitMessage::checkTakesNoOutput,
               KitMessage::checkTakesNoOutput, checkCommand},
    KitCommand{"menu", 1, KitMessage::oneCommandAndOneFolder, 0, 0, KitMessage::takesNoOptions,
               KitMessage::takesNoOptions, menuCommand},
    KitCommand{"preview", 1, KitMessage::oneCommandAndOneFolder, bit(Option::output), bit(Option::output),
               KitMessage::previewNeedsOutput, KitMessage::previewNeedsOutput, previewCommand},
    KitCommand{"brand", 2, KitMessage::brandTakesTwoFolders, bit(Option::programs) | bit(Option::force), 0,
               KitMessage::brandTakesOnly, KitMessage::brandTakesOnly, brandCommand},
    KitCommand{"sign", 1, KitMessage::oneCommandAndOneFolder, signingOptions,
               bit(Option::certificate) | bit(Option::key), KitMessage::signNeedsCertificateAndKey,
               KitMessage::signTakesNoOtherOptions, signCommand},
    KitCommand{"image", 1, KitMessage::oneCommandAndOneFolder,
               bit(Option::output) | bit(Option::label) | bit(Option::force) | bit(Option::art), bit(Option::output),
               KitMessage::imageNeedsOutput, KitMessage::imageNeedsOutput, imageCommand},
};

struct OptionName {
    std::string_view name;
    std::string_view shortName;  // empty where there is none
    Option option;
    std::optional<std::string> Arguments::*value;  // none for a switch
    // Said when an option only one command takes is given to another, before anything is said of
    // that command: the option tells which command was meant.
    std::optional<KitMessage> onlyFor;
};

// The signing options come before --programs: of the two, a command given both is told of them.
const std::array optionNames{
    OptionName{"--output", "-o", Option::output, &Arguments::output, std::nullopt},
    OptionName{"--label", {}, Option::label, &Arguments::label, std::nullopt},
    OptionName{"--art", {}, Option::art, &Arguments::art, std::nullopt},
    OptionName{"--force", {}, Option::force, nullptr, std::nullopt},
    OptionName{"--cert", {}, Option::certificate, &Arguments::certificate, KitMessage::signingOptionsAreForSign},
    OptionName{"--key", {}, Option::key, &Arguments::key, KitMessage::signingOptionsAreForSign},
    OptionName{
        "--password-file", {}, Option::passwordFile, &Arguments::passwordFile, KitMessage::signingOptionsAreForSign},
    OptionName{"--timestamp", {}, Option::timestamp, &Arguments::timestamp, KitMessage::signingOptionsAreForSign},
    OptionName{"--programs", {}, Option::programs, &Arguments::programs, KitMessage::programsIsForBrand},
};

const KitCommand* commandNamed(std::string_view name) {
    const auto found = std::ranges::find(commands, name, &KitCommand::name);
    return found == commands.end() ? nullptr : &*found;
}

const OptionName* optionNamed(std::string_view word) {
    const auto found = std::ranges::find_if(optionNames, [word](const OptionName& o) {
        return word == o.name || (!o.shortName.empty() && word == o.shortName);
    });
    return found == optionNames.end() ? nullptr : &*found;
}

}  // namespace

std::span<const KitCommand> kitCommands() { return commands; }

std::optional<Invocation> parseCommandLine(const std::vector<std::string>& words, rt::Language language,
                                           std::string& why) {
    const auto refuse = [&](KitMessage message, std::initializer_list<std::string> values = {}) {
        why = kitText(language, message, std::vector<std::string>(values));
        return std::nullopt;
    };
    Arguments arguments;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (const OptionName* option = optionNamed(word)) {
            if (option->value) {
                if (i + 1 == words.size()) return refuse(KitMessage::needsValue, {word});
                arguments.*(option->value) = words[++i];
            } else {
                arguments.force = true;
            }
            arguments.given |= bit(option->option);
        } else if (word.starts_with("-") && word.size() > 1) {
            return refuse(KitMessage::unknownOption, {word});
        } else {
            positional.push_back(word);
        }
    }
    const KitCommand* command = positional.empty() ? nullptr : commandNamed(positional[0]);
    const std::size_t folders = command ? command->folders : 1;
    if (positional.size() != folders + 1) {
        if (positional.empty()) return refuse(KitMessage::noCommand);
        return refuse(command ? command->wrongFolders : KitMessage::oneCommandAndOneFolder);
    }
    arguments.command = positional[0];
    arguments.folder = positional[1];
    if (folders == 2) arguments.disc = positional[2];
    const Options takes = command ? command->takes : 0;
    for (const OptionName& option : optionNames) {
        const Options given = arguments.given & bit(option.option);
        if (option.onlyFor && given && !(takes & given)) return refuse(*option.onlyFor);
    }
    if (!command) return refuse(KitMessage::unknownCommand, {arguments.command});
    if ((arguments.given & command->needs) != command->needs) return refuse(command->missing, {arguments.command});
    if (arguments.given & ~command->takes) return refuse(command->refused, {arguments.command});
    return Invocation{command, std::move(arguments)};
}

}  // namespace kit

#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/commands/arguments.h"
#include "kit/messages/kit_messages.h"
#include "runtime/language.h"

namespace kit {

// One of the kit's commands: its name, the folders and options it takes, what it says when they
// are not as it takes them, and the function that runs it. The usage text of the kit's message
// tables lists the same commands.
struct KitCommand {
    std::string_view name;
    std::size_t folders;      // the folders after the name
    KitMessage wrongFolders;  // said when another number of them is given
    Options takes;            // the options it may be given
    Options needs;            // those of them it cannot do without
    KitMessage missing;       // said when one it needs is not given
    KitMessage refused;       // said when one it does not take is given ({0} the command)
    int (*run)(const Arguments& arguments, rt::Language language);
};

std::span<const KitCommand> kitCommands();

// The command the words name, with what it is given; nothing, with the reason in `why` in
// `language`, when the words are not as the command takes them.
struct Invocation {
    const KitCommand* command;
    Arguments arguments;
};
std::optional<Invocation> parseCommandLine(const std::vector<std::string>& words, rt::Language language,
                                           std::string& why);

}  // namespace kit

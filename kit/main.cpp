// discmenu-kit: the publisher's tool. Starts and previews a publisher's menu, puts it and the
// programs into a disc folder, signs the Windows program, checks a disc folder as both menu programs
// would read it, and builds the disc's image from a folder that passes. Each command is a row of the
// command table (commands/command_table.cpp) and a file of its own in commands/.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "kit/commands/command_table.h"
#include "kit/messages/kit_messages.h"
#include "kit/messages/printable.h"
#include "runtime/posix/locale_variables.h"

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    // The reader's language, chosen once from the locale as the program's error box chooses it.
    const rt::Language language = rt::languageFromLocale(rt::posix::localeVariables());
    const std::string usage = kit::kitText(language, kit::KitMessage::usage);
    if (words.size() == 1 && (words[0] == "--help" || words[0] == "-h")) {
        std::cout << usage;
        return 0;
    }
    std::string why;
    const std::optional<kit::Invocation> invocation = kit::parseCommandLine(words, language, why);
    if (!invocation) {
        std::cerr << "discmenu-kit: " << kit::printableText(why) << "\n\n" << usage;
        return 2;
    }
    return invocation->command->run(invocation->arguments, language);
}

#include <iostream>
#include <optional>
#include <string>

#include "kit/checks/disc_check.h"
#include "kit/commands/kit_commands.h"
#include "kit/messages/kit_messages.h"
#include "kit/messages/printable.h"

namespace kit {

int checkCommand(const Arguments& arguments, rt::Language language) {
    std::string why;
    const std::optional<DiscFolder> disc = DiscFolder::open(arguments.folder, why, language);
    if (!disc) {
        std::cerr << "discmenu-kit: " << why << '\n';
        return 2;
    }
    const Report report = checkDisc(*disc, CheckOptions{arguments.art, {}, language});
    const std::string values[] = {printableName(disc->path)};
    std::cout << kitText(language, KitMessage::checking, values) << '\n';
    report.print(std::cout);
    return report.passes() ? 0 : 1;
}

}  // namespace kit

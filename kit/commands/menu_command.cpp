#include <iostream>
#include <string>

#include "kit/commands/kit_commands.h"
#include "kit/messages/kit_messages.h"
#include "kit/messages/printable.h"
#include "kit/publisher_menu/menu_folder.h"

namespace kit {

int menuCommand(const Arguments& arguments, rt::Language language) {
    std::string why;
    if (!startMenuFolder(arguments.folder, why, language)) {
        std::cerr << "discmenu-kit: " << printableText(why) << '\n';
        return 1;
    }
    const std::string values[] = {printableName(arguments.folder), std::string(menuTextName)};
    std::cout << kitText(language, KitMessage::startedMenuFolder, values) << '\n';
    return 0;
}

}  // namespace kit

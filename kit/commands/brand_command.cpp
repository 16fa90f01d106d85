#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "kit/checks/menu_check.h"
#include "kit/commands/double_warnings.h"
#include "kit/commands/kit_commands.h"
#include "kit/messages/kit_messages.h"
#include "kit/messages/printable.h"
#include "kit/publisher_menu/menu_folder.h"
#include "kit/publisher_menu/menu_preview.h"
#include "kit/writing/program_files.h"

namespace kit {

int brandCommand(const Arguments& arguments, rt::Language language) {
    std::string why;
    PictureFiles files;
    const std::optional<menufile::MenuContents> menu =
        readMenuFolder(arguments.folder, std::string(menufile::programVersion()), why, language, &files);
    // The menu is drawn first: a picture the program would refuse stops here, not on a reader's screen.
    const std::vector<std::uint8_t> file = menu ? menufile::write(*menu) : std::vector<std::uint8_t>();
    bool shows = menu && menuShows(file, why, language);
    if (shows) {
        why = menuIconProblem(menu->icon, language);
        shows = why.empty();
    }
    if (shows) warnOfDoubles(file, files, language);
    if (!shows ||
        !copyPrograms(arguments.programs.value_or(programsBesideKit()), arguments.disc, std::cout, why, language,
                      arguments.force) ||
        !putMenuFile(file, arguments.disc, why, language)) {
        std::cerr << "discmenu-kit: " << printableText(why) << '\n';
        return 1;
    }
    const std::string values[] = {std::string(menufile::fileName), printableName(arguments.disc)};
    std::cout << kitText(language, KitMessage::putMenuFile, values) << '\n';
    return 0;
}

}  // namespace kit

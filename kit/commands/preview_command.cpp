#include <iostream>
#include <optional>
#include <string>

#include "kit/commands/double_warnings.h"
#include "kit/commands/kit_commands.h"
#include "kit/messages/kit_messages.h"
#include "kit/messages/printable.h"
#include "kit/publisher_menu/menu_folder.h"
#include "kit/publisher_menu/menu_preview.h"
#include "kit/publisher_menu/preview_folder.h"

namespace kit {

int previewCommand(const Arguments& arguments, rt::Language language) {
    std::string why = previewFolderProblem(arguments.folder, *arguments.output, language);
    if (!why.empty()) {
        std::cerr << "discmenu-kit: " << why << '\n';
        return 1;
    }
    PictureFiles files;
    const std::optional<menufile::MenuContents> menu =
        readMenuFolder(arguments.folder, std::string(menufile::programVersion()), why, language, &files);
    if (!menu || !previewMenu(*menu, *arguments.output, why, language)) {
        std::cerr << "discmenu-kit: " << printableText(why) << '\n';
        return 1;
    }
    warnOfDoubles(menufile::write(*menu), files, language);
    const std::string values[] = {printableName(*arguments.output)};
    std::cout << kitText(language, KitMessage::drewMenu, values) << '\n';
    return 0;
}

}  // namespace kit

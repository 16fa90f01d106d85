#include "kit/commands/double_warnings.h"

#include <iostream>
#include <string>

#include "kit/checks/double_check.h"
#include "kit/messages/kit_messages.h"
#include "kit/messages/printable.h"

namespace kit {

void warnOfDoubles(const std::vector<std::uint8_t>& menuFile, const PictureFiles& files, rt::Language language) {
    const auto nameOf = [&files](menufile::Item item) {
        const auto found = files.find(item);
        return found == files.end() ? menufile::itemName(item) : printableName(found->second);
    };
    for (const std::string& warning : anotherDoubleWarnings(menuFile, nameOf, language))
        std::cerr << "discmenu-kit: " << kitText(language, KitMessage::warningLine, std::vector<std::string>{warning})
                  << '\n';
}

}  // namespace kit

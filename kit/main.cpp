// discmenu-kit: the publisher's tool. Starts and previews a publisher's menu, puts it and the
// programs into a disc folder, signs the Windows program, checks a disc folder as both menu programs
// would read it, and builds the disc's image from a folder that passes.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "kit/code_signing.h"
#include "kit/disc_check.h"
#include "kit/disc_image.h"
#include "kit/double_check.h"
#include "kit/kit_messages.h"
#include "kit/menu_check.h"
#include "kit/menu_folder.h"
#include "kit/menu_preview.h"
#include "kit/preview_folder.h"
#include "kit/printable.h"
#include "kit/program_files.h"
#include "runtime/posix/locale_variables.h"

namespace {

using kit::KitMessage;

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
};

// Nothing, with the reason in `why`, when the arguments are not as the usage says.
std::optional<Arguments> parse(const std::vector<std::string>& words, rt::Language language, std::string& why) {
    const auto say = [language](KitMessage message, std::initializer_list<std::string> values = {}) {
        return kit::kitText(language, message, std::vector<std::string>(values));
    };
    Arguments arguments;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const auto value = [&](std::optional<std::string>& into) {
            if (i + 1 == words.size()) {
                why = say(KitMessage::needsValue, {word});
                return false;
            }
            into = words[++i];
            return true;
        };
        if (word == "-o" || word == "--output") {
            if (!value(arguments.output)) return std::nullopt;
        } else if (word == "--label") {
            if (!value(arguments.label)) return std::nullopt;
        } else if (word == "--programs") {
            if (!value(arguments.programs)) return std::nullopt;
        } else if (word == "--art") {
            if (!value(arguments.art)) return std::nullopt;
        } else if (word == "--cert") {
            if (!value(arguments.certificate)) return std::nullopt;
        } else if (word == "--key") {
            if (!value(arguments.key)) return std::nullopt;
        } else if (word == "--password-file") {
            if (!value(arguments.passwordFile)) return std::nullopt;
        } else if (word == "--timestamp") {
            if (!value(arguments.timestamp)) return std::nullopt;
        } else if (word == "--force") {
            arguments.force = true;
        } else if (word.starts_with("-") && word.size() > 1) {
            why = say(KitMessage::unknownOption, {word});
            return std::nullopt;
        } else {
            positional.push_back(word);
        }
    }
    const std::size_t folders = !positional.empty() && positional[0] == "brand" ? 2 : 1;
    if (positional.size() != folders + 1) {
        why = say(positional.empty() ? KitMessage::noCommand
                  : folders == 2     ? KitMessage::brandTakesTwoFolders
                                     : KitMessage::oneCommandAndOneFolder);
        return std::nullopt;
    }
    arguments.command = positional[0];
    arguments.folder = positional[1];
    if (folders == 2) arguments.disc = positional[2];
    const bool signing = arguments.certificate || arguments.key || arguments.passwordFile || arguments.timestamp;
    if (arguments.command == "sign") {
        if (!arguments.certificate || !arguments.key) {
            why = say(KitMessage::signNeedsCertificateAndKey);
            return std::nullopt;
        }
        if (arguments.output || arguments.label || arguments.force || arguments.art) {
            why = say(KitMessage::signTakesNoOtherOptions);
            return std::nullopt;
        }
        return arguments;
    }
    if (signing) {
        why = say(KitMessage::signingOptionsAreForSign);
        return std::nullopt;
    }
    const bool anyOption = arguments.output || arguments.label || arguments.force || arguments.art;
    if (arguments.programs && arguments.command != "brand") {
        why = say(KitMessage::programsIsForBrand);
        return std::nullopt;
    }
    if (arguments.command == "brand") {
        if (arguments.output || arguments.label || arguments.art) {
            why = say(KitMessage::brandTakesOnly);
            return std::nullopt;
        }
        return arguments;
    }
    if (arguments.command == "menu") {
        if (anyOption) {
            why = say(KitMessage::takesNoOptions, {arguments.command});
            return std::nullopt;
        }
        return arguments;
    }
    if (arguments.command == "preview") {
        if (!arguments.output || arguments.label || arguments.force || arguments.art) {
            why = say(KitMessage::previewNeedsOutput);
            return std::nullopt;
        }
        return arguments;
    }
    if (arguments.command == "check") {
        if (arguments.output || arguments.label || arguments.force) {
            why = say(KitMessage::checkTakesNoOutput);
            return std::nullopt;
        }
    } else if (arguments.command == "image") {
        if (!arguments.output) {
            why = say(KitMessage::imageNeedsOutput);
            return std::nullopt;
        }
    } else {
        why = say(KitMessage::unknownCommand, {arguments.command});
        return std::nullopt;
    }
    return arguments;
}

int startMenu(const Arguments& arguments, rt::Language language) {
    std::string why;
    if (!kit::startMenuFolder(arguments.folder, why, language)) {
        std::cerr << "discmenu-kit: " << kit::printableText(why) << '\n';
        return 1;
    }
    const std::string values[] = {kit::printableName(arguments.folder), std::string(kit::menuTextName)};
    std::cout << kit::kitText(language, KitMessage::startedMenuFolder, values) << '\n';
    return 0;
}

// Warns of each picture of a menu folder whose double shows another picture, naming both files.
void warnOfDoubles(const std::vector<std::uint8_t>& menuFile, const kit::PictureFiles& files, rt::Language language) {
    const auto nameOf = [&files](menufile::Item item) {
        const auto found = files.find(item);
        return found == files.end() ? menufile::itemName(item) : kit::printableName(found->second);
    };
    for (const std::string& warning : kit::anotherDoubleWarnings(menuFile, nameOf, language))
        std::cerr << "discmenu-kit: "
                  << kit::kitText(language, KitMessage::warningLine, std::vector<std::string>{warning}) << '\n';
}

int preview(const Arguments& arguments, rt::Language language) {
    std::string why = kit::previewFolderProblem(arguments.folder, *arguments.output, language);
    if (!why.empty()) {
        std::cerr << "discmenu-kit: " << why << '\n';
        return 1;
    }
    kit::PictureFiles files;
    const std::optional<menufile::MenuContents> menu =
        kit::readMenuFolder(arguments.folder, std::string(menufile::programVersion()), why, language, &files);
    if (!menu || !kit::previewMenu(*menu, *arguments.output, why, language)) {
        std::cerr << "discmenu-kit: " << kit::printableText(why) << '\n';
        return 1;
    }
    warnOfDoubles(menufile::write(*menu), files, language);
    const std::string values[] = {kit::printableName(*arguments.output)};
    std::cout << kit::kitText(language, KitMessage::drewMenu, values) << '\n';
    return 0;
}

int brand(const Arguments& arguments, rt::Language language) {
    std::string why;
    kit::PictureFiles files;
    const std::optional<menufile::MenuContents> menu =
        kit::readMenuFolder(arguments.folder, std::string(menufile::programVersion()), why, language, &files);
    // The menu is drawn first: a picture the program would refuse stops here, not on a reader's screen.
    const std::vector<std::uint8_t> file = menu ? menufile::write(*menu) : std::vector<std::uint8_t>();
    bool shows = menu && kit::menuShows(file, why, language);
    if (shows) {
        why = kit::menuIconProblem(menu->icon, language);
        shows = why.empty();
    }
    if (shows) warnOfDoubles(file, files, language);
    if (!shows ||
        !kit::copyPrograms(arguments.programs.value_or(kit::programsBesideKit()), arguments.disc, std::cout, why,
                           language, arguments.force) ||
        !kit::putMenuFile(file, arguments.disc, why, language)) {
        std::cerr << "discmenu-kit: " << kit::printableText(why) << '\n';
        return 1;
    }
    const std::string values[] = {std::string(menufile::fileName), kit::printableName(arguments.disc)};
    std::cout << kit::kitText(language, KitMessage::putMenuFile, values) << '\n';
    return 0;
}

int check(const Arguments& arguments, rt::Language language) {
    std::string why;
    const std::optional<kit::DiscFolder> disc = kit::DiscFolder::open(arguments.folder, why, language);
    if (!disc) {
        std::cerr << "discmenu-kit: " << why << '\n';
        return 2;
    }
    const kit::Report report = kit::checkDisc(*disc, kit::CheckOptions{arguments.art, {}, language});
    const std::string values[] = {kit::printableName(disc->path)};
    std::cout << kit::kitText(language, KitMessage::checking, values) << '\n';
    report.print(std::cout);
    return report.passes() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    // The reader's language, chosen once from the locale as the program's error box chooses it.
    const rt::Language language = rt::languageFromLocale(rt::posix::localeVariables());
    const std::string usage = kit::kitText(language, KitMessage::usage);
    if (words.size() == 1 && (words[0] == "--help" || words[0] == "-h")) {
        std::cout << usage;
        return 0;
    }
    std::string why;
    const std::optional<Arguments> arguments = parse(words, language, why);
    if (!arguments) {
        std::cerr << "discmenu-kit: " << kit::printableText(why) << "\n\n" << usage;
        return 2;
    }
    if (arguments->command == "check") return check(*arguments, language);
    if (arguments->command == "menu") return startMenu(*arguments, language);
    if (arguments->command == "preview") return preview(*arguments, language);
    if (arguments->command == "brand") return brand(*arguments, language);
    if (arguments->command == "sign") {
        return kit::signPrograms(kit::SignRequest{arguments->folder, *arguments->certificate, *arguments->key,
                                                  arguments->passwordFile, arguments->timestamp, language},
                                 std::cout, std::cerr);
    }
    return kit::makeImage(kit::ImageRequest{arguments->folder, *arguments->output, arguments->label.value_or(""),
                                            arguments->force, kit::CheckOptions{arguments->art, {}, language}},
                          std::cout, std::cerr);
}

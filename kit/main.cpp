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
#include "kit/menu_check.h"
#include "kit/menu_folder.h"
#include "kit/menu_preview.h"
#include "kit/printable.h"
#include "kit/program_files.h"

namespace {

constexpr const char* usage =
    "usage: discmenu-kit menu MENU-FOLDER\n"
    "       discmenu-kit preview MENU-FOLDER -o PNG-FOLDER\n"
    "       discmenu-kit brand MENU-FOLDER DISC-FOLDER [--programs FOLDER]\n"
    "       discmenu-kit check DISC-FOLDER [--art ART-FOLDER]\n"
    "       discmenu-kit image DISC-FOLDER -o IMAGE.iso [--label NAME] [--force] [--art ART-FOLDER]\n"
    "       discmenu-kit sign DISC-FOLDER --cert CERT.pem --key KEY.pem [--password-file FILE] [--timestamp URL]\n"
    "\n"
    "menu    starts a menu folder from the program's own menu: its pictures, and menu.txt with the two web\n"
    "        addresses and the intro window's caption, to replace with the publisher's\n"
    "preview draws the menu as a reader will see it, plain and with each button lit, into PNG files\n"
    "brand   makes the menu file from the menu folder and puts it, with the programs beside this kit,\n"
    "        into the disc folder\n"
    "check   reads the folder as the Linux and Windows programs would and prints one line per finding;\n"
    "        the exit status is 1 when a reader would meet an error\n"
    "image   builds an ISO 9660 image with Joliet and Rock Ridge through xorriso, after a passing check,\n"
    "        with autorun.inf (when discmenu.exe is there) and an autorun script (when discmenu is there)\n"
    "sign    Authenticode-signs discmenu.exe through osslsigncode (SHA-256) with the publisher's RSA\n"
    "        certificate and key; the key's password is read from FILE, --timestamp names an RFC 3161 server\n"
    "--programs the folder holding discmenu and discmenu.exe, when the kit is not beside them\n"
    "--art   the folder of menu pictures the program was built with (DISCMENU_ART_DIR), to check them\n";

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
std::optional<Arguments> parse(const std::vector<std::string>& words, std::string& why) {
    Arguments arguments;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const auto value = [&](std::optional<std::string>& into) {
            if (i + 1 == words.size()) {
                why = word + " needs a value";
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
            why = "unknown option " + word;
            return std::nullopt;
        } else {
            positional.push_back(word);
        }
    }
    const std::size_t folders = !positional.empty() && positional[0] == "brand" ? 2 : 1;
    if (positional.size() != folders + 1) {
        why = positional.empty() ? "no command given"
              : folders == 2     ? "brand takes a menu folder and a disc folder"
                                 : "give one command and one folder";
        return std::nullopt;
    }
    arguments.command = positional[0];
    arguments.folder = positional[1];
    if (folders == 2) arguments.disc = positional[2];
    const bool signing = arguments.certificate || arguments.key || arguments.passwordFile || arguments.timestamp;
    if (arguments.command == "sign") {
        if (!arguments.certificate || !arguments.key) {
            why = "sign needs --cert CERT.pem and --key KEY.pem";
            return std::nullopt;
        }
        if (arguments.output || arguments.label || arguments.force || arguments.art) {
            why = "sign takes no -o, --label, --force or --art";
            return std::nullopt;
        }
        return arguments;
    }
    if (signing) {
        why = "--cert, --key, --password-file and --timestamp are for sign";
        return std::nullopt;
    }
    const bool anyOption = arguments.output || arguments.label || arguments.force || arguments.art;
    if (arguments.programs && arguments.command != "brand") {
        why = "--programs is for brand";
        return std::nullopt;
    }
    if (arguments.command == "menu" || arguments.command == "brand") {
        if (anyOption) {
            why = arguments.command + " takes no options";
            return std::nullopt;
        }
        return arguments;
    }
    if (arguments.command == "preview") {
        if (!arguments.output || arguments.label || arguments.force || arguments.art) {
            why = "preview needs -o PNG-FOLDER and takes nothing else";
            return std::nullopt;
        }
        return arguments;
    }
    if (arguments.command == "check") {
        if (arguments.output || arguments.label || arguments.force) {
            why = "check takes no -o, --label or --force";
            return std::nullopt;
        }
    } else if (arguments.command == "image") {
        if (!arguments.output) {
            why = "image needs -o IMAGE.iso";
            return std::nullopt;
        }
    } else {
        why = "unknown command " + arguments.command;
        return std::nullopt;
    }
    return arguments;
}

int startMenu(const Arguments& arguments) {
    std::string why;
    if (!kit::startMenuFolder(arguments.folder, why)) {
        std::cerr << "discmenu-kit: " << kit::printableText(why) << '\n';
        return 1;
    }
    std::cout << "started " << kit::printableName(arguments.folder)
              << " from the program's own menu: replace its pictures and edit " << kit::menuTextName << '\n';
    return 0;
}

int preview(const Arguments& arguments) {
    std::string why;
    const std::optional<menufile::MenuContents> menu =
        kit::readMenuFolder(arguments.folder, std::string(menufile::programVersion()), why);
    if (!menu || !kit::previewMenu(*menu, *arguments.output, why)) {
        std::cerr << "discmenu-kit: " << kit::printableText(why) << '\n';
        return 1;
    }
    std::cout << "drew the menu into " << kit::printableName(*arguments.output)
              << ": plain.png, and button1.png .. button5.png with each button lit\n";
    return 0;
}

int brand(const Arguments& arguments) {
    std::string why;
    const std::optional<menufile::MenuContents> menu =
        kit::readMenuFolder(arguments.folder, std::string(menufile::programVersion()), why);
    // The menu is drawn first: a picture the program would refuse stops here, not on a reader's screen.
    const std::vector<std::uint8_t> file = menu ? menufile::write(*menu) : std::vector<std::uint8_t>();
    bool shows = menu && kit::menuShows(file, why);
    if (shows) {
        why = kit::menuIconProblem(menu->icon);
        shows = why.empty();
    }
    if (!shows ||
        !kit::copyPrograms(arguments.programs.value_or(kit::programsBesideKit()), arguments.disc, std::cout, why) ||
        !kit::putMenuFile(file, arguments.disc, why)) {
        std::cerr << "discmenu-kit: " << kit::printableText(why) << '\n';
        return 1;
    }
    std::cout << "put " << menufile::fileName << " into " << kit::printableName(arguments.disc)
              << "; check it with: discmenu-kit check " << kit::printableName(arguments.disc) << '\n';
    return 0;
}

int check(const Arguments& arguments) {
    std::string why;
    const std::optional<kit::DiscFolder> disc = kit::DiscFolder::open(arguments.folder, why);
    if (!disc) {
        std::cerr << "discmenu-kit: " << why << '\n';
        return 2;
    }
    const kit::Report report = kit::checkDisc(*disc, kit::CheckOptions{arguments.art, {}});
    std::cout << "checking " << kit::printableName(disc->path) << '\n';
    report.print(std::cout);
    return report.passes() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (words.size() == 1 && (words[0] == "--help" || words[0] == "-h")) {
        std::cout << usage;
        return 0;
    }
    std::string why;
    const std::optional<Arguments> arguments = parse(words, why);
    if (!arguments) {
        std::cerr << "discmenu-kit: " << kit::printableText(why) << "\n\n" << usage;
        return 2;
    }
    if (arguments->command == "check") return check(*arguments);
    if (arguments->command == "menu") return startMenu(*arguments);
    if (arguments->command == "preview") return preview(*arguments);
    if (arguments->command == "brand") return brand(*arguments);
    if (arguments->command == "sign") {
        return kit::signPrograms(kit::SignRequest{arguments->folder, *arguments->certificate, *arguments->key,
                                                  arguments->passwordFile, arguments->timestamp},
                                 std::cout, std::cerr);
    }
    return kit::makeImage(kit::ImageRequest{arguments->folder, *arguments->output, arguments->label.value_or(""),
                                            arguments->force, kit::CheckOptions{arguments->art, {}}},
                          std::cout, std::cerr);
}

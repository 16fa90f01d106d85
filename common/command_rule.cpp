#include "common/command_rule.h"

namespace commandrule {

std::string inFolder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    path += '\\';
    path += name;
    return path;
}

bool opensFileManager(std::string_view item) { return item == fileManagerKeyword; }

std::string mainContentLine(std::string_view folder, std::string_view item) {
    // The file manager is found by the system's program search, not below the folder.
    if (opensFileManager(item)) return "explorer.exe " + std::string(folder);
    return inFolder(folder, item);
}

std::string catalogueLine(std::string_view folder) { return inFolder(folder, catalogue); }

}  // namespace commandrule

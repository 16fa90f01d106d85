#include "kit/windows_view.h"

#include <algorithm>
#include <array>

#include "runtime/posix/disc_names.h"

namespace kit {

namespace {

// The kinds of file Windows starts as programs of their own: executables and batch files.
constexpr std::array executableEndings{".exe", ".com"};
constexpr std::array batchEndings{".bat", ".cmd"};

bool endsWithIgnoringCase(const std::string& name, std::string_view ending) {
    return name.size() >= ending.size() &&
           rt::posix::sameIgnoringCase(std::string_view(name).substr(name.size() - ending.size()), ending);
}

bool endsWithAny(const std::string& name, const auto& endings) {
    return std::ranges::any_of(endings, [&](std::string_view ending) { return endsWithIgnoringCase(name, ending); });
}

}  // namespace

bool WindowsView::isFile(const std::string& path) const {
    return isRegularFile(rt::posix::findIgnoringCase(path, disc_.path));
}

std::optional<std::string> WindowsView::existingFile(const std::string& path, std::string_view) const {
    std::string found = rt::posix::findIgnoringCase(path, disc_.path);
    if (!isRegularFile(found)) return std::nullopt;
    return found;
}

std::optional<std::string> WindowsView::searchPath(const std::string& name) const {
    if (rt::posix::sameIgnoringCase(name, "explorer.exe") || rt::posix::sameIgnoringCase(name, "explorer")) {
        return "explorer.exe";
    }
    return std::nullopt;
}

std::string WindowsView::name(const std::string& path) const {
    std::string inside = disc_.onDisc(path);
    std::ranges::replace(inside, '/', '\\');
    return inside;
}

std::string WindowsView::whyNotStartable(const std::string& path) const {
    if (endsWithAny(path, batchEndings)) return {};
    if (!endsWithAny(path, executableEndings)) return "is no kind of program Windows starts (.exe, .com, .bat, .cmd)";
    if (!isWindowsProgram(path)) return "is named like a Windows program but is none";
    return {};
}

}  // namespace kit

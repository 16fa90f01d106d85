#include "kit/windows/windows_view.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "kit/messages/kit_messages.h"
#include "runtime/posix/disc_names.h"
#include "runtime/text/ascii_case.h"

namespace kit {

namespace {

// The kinds of file Windows starts as programs of their own: executables and batch files.
constexpr std::array executableEndings{".exe", ".com"};
constexpr std::array batchEndings{".bat", ".cmd"};

bool endsWithIgnoringCase(const std::string& name, std::string_view ending) {
    return name.size() >= ending.size() &&
           rt::sameIgnoringCase(std::string_view(name).substr(name.size() - ending.size()), ending);
}

bool endsWithAny(const std::string& name, const auto& endings) {
    return std::ranges::any_of(endings, [&](std::string_view ending) { return endsWithIgnoringCase(name, ending); });
}

}  // namespace

WindowsView::WindowsView(const DiscFolder& disc) : disc_(disc) {
    const std::string folderName = std::filesystem::path(disc.path).filename().string();
    programFolder_ = folderName.empty() ? "D:" : "D:\\" + folderName;
}

bool WindowsView::isFile(const std::string& windowsPath) const {
    const std::optional<std::string> file = fileOf(windowsPath);
    return file && isRegularFile(*file);
}

std::optional<std::string> WindowsView::fileOf(const std::string& windowsPath) const {
    // The resolver asks only about paths on the program folder, written as the line was built.
    const std::size_t end = programFolder_.size();
    if (windowsPath.size() <= end || !windowsPath.starts_with(programFolder_) ||
        (windowsPath[end] != '\\' && windowsPath[end] != '/')) {
        return std::nullopt;
    }
    std::string inside = windowsPath.substr(programFolder_.size() + 1);
    std::ranges::replace(inside, '\\', '/');
    return rt::posix::findIgnoringCase(disc_.path + "/" + inside, disc_.path);
}

std::string WindowsView::name(const std::string& path) const {
    std::string inside = disc_.onDisc(path);
    std::ranges::replace(inside, '/', '\\');
    return inside;
}

std::string WindowsView::whyNotStartable(const std::string& path, rt::Language language) const {
    if (endsWithAny(path, batchEndings)) return {};
    if (!endsWithAny(path, executableEndings)) return kitText(language, KitMessage::noKindOfWindowsProgram);
    if (!isWindowsProgram(path)) return kitText(language, KitMessage::namedLikeWindowsProgram);
    return {};
}

}  // namespace kit

#include "runtime/posix/disc_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <optional>

#include "runtime/posix/native_path.h"
#include "runtime/text/ascii_case.h"

namespace rt::posix {

namespace {

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

// The entry of `folder` named `name` regardless of case, first in byte order; nothing if none.
std::optional<std::string> entryIgnoringCase(const std::string& folder, std::string_view name) {
    const std::unique_ptr<DIR, FolderCloser> entries(::opendir(folder.empty() ? "/" : folder.c_str()));
    if (!entries) return std::nullopt;
    std::optional<std::string> chosen;
    while (const dirent* entry = ::readdir(entries.get())) {
        const std::string_view entryName = entry->d_name;
        if (rt::sameIgnoringCase(entryName, name) && (!chosen || entryName < *chosen)) chosen = std::string(entryName);
    }
    return chosen;
}

}  // namespace

std::string findIgnoringCase(const std::string& path, std::string_view knownFolder) {
    if (path.find('\0') != std::string::npos || exists(path)) return path;
    if (!beginsWithFolder(path, knownFolder)) return path;
    std::string found(knownFolder);
    std::string_view rest = std::string_view(path).substr(knownFolder.size());
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view component = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (component.empty()) continue;
        const std::string exact = found + "/" + std::string(component);
        if (exists(exact)) {
            found = exact;
            continue;
        }
        const std::optional<std::string> entry = entryIgnoringCase(found, component);
        if (!entry) return path;
        found += "/" + *entry;
    }
    return found;
}

}  // namespace rt::posix

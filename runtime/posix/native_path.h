#pragma once

#include <string>
#include <string_view>

namespace rt::posix {

// The forms name files by appending "\name" to the application folder, as the system they were
// written for does. On this platform the separator is "/", so every name a form hands to the
// runtime passes through here before it reaches the file system.
//
// Whether `path` names `folder` itself or something inside it: "/disc" begins "/disc\\x" but not
// "/discs\\x".
inline bool beginsWithFolder(std::string_view path, std::string_view folder) {
    return !folder.empty() && path.starts_with(folder) &&
           (path.size() == folder.size() || path[folder.size()] == '\\' || path[folder.size()] == '/');
}

// `knownFolder`, when the path begins with it, is a real folder of this system, the application
// folder: its name is kept as it is, since a "\" in it is a character of the name, not a separator.
inline std::string nativePath(std::string_view formPath, std::string_view knownFolder = {}) {
    std::string native(formPath);
    const std::size_t kept = beginsWithFolder(formPath, knownFolder) ? knownFolder.size() : 0;
    for (std::size_t i = kept; i < native.size(); ++i) {
        if (native[i] == '\\') native[i] = '/';
    }
    return native;
}

}  // namespace rt::posix

#pragma once

#include <string>
#include <string_view>

namespace rt {

// The forms name files by appending "\name" to the application folder, as the system they were
// written for does. On this platform the separator is "/", so every name a form hands to the
// runtime passes through here before it reaches the file system.
inline std::string nativePath(std::string_view formPath) {
    std::string native(formPath);
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    return native;
}

}  // namespace rt

#include "runtime/posix/single_start_name.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace rt::posix {

namespace {

// FNV-1a, 64 bits: names are compared, never trusted, so a hash need only spread them apart.
class NameHash {
public:
    void add(std::string_view bytes) {
        for (const char byte : bytes) {
            value_ ^= static_cast<unsigned char>(byte);
            value_ *= 0x100000001b3u;
        }
    }
    // The length first, so that ("ab", "c") and ("a", "bc") differ.
    void addPart(std::string_view part) {
        add(std::to_string(part.size()));
        add(":");
        add(part);
    }
    std::string hex() const {
        static constexpr char digits[] = "0123456789abcdef";
        std::string text(16, '0');
        for (int i = 0; i < 16; ++i) text[15 - i] = digits[(value_ >> (4 * i)) & 0xf];
        return text;
    }

private:
    std::uint64_t value_ = 0xcbf29ce484222325u;
};

std::string displayOfThisProcess() {
    // SDL opens X11 first, then Wayland: the display named here is the one the windows go to.
    if (const char* x11 = std::getenv("DISPLAY"); x11 && *x11) return std::string("x11 ") + x11;
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) {
        return std::string("wayland ") + wayland;
    }
    return {};
}

}  // namespace

std::string singleStartName(unsigned userId, const std::string& display, const std::string& folder) {
    NameHash hash;
    hash.addPart(display);
    hash.addPart(folder);
    return "discmenu-" + std::to_string(userId) + "-" + hash.hex();
}

std::string singleStartNameOfThisProgram() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", error);
    if (error) return {};
    return singleStartName(geteuid(), displayOfThisProcess(), program.parent_path().string());
}

}  // namespace rt::posix

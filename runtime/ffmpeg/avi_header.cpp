#include "runtime/ffmpeg/avi_header.h"

#include <cstring>

namespace rt::ffmpeg {
namespace {

// The file starts "RIFF" <size> "AVI " "LIST" <size> "hdrl" "avih" <size>, then the main header, whose fourth
// 32-bit field holds the flags.
constexpr std::size_t flagsOffset = 44;
constexpr std::uint32_t isInterleaved = 0x100;

bool tagAt(std::span<const std::uint8_t> head, std::size_t at, const char* tag) {
    return std::memcmp(head.data() + at, tag, 4) == 0;
}

}  // namespace

bool aviSaysInterleaved(std::span<const std::uint8_t> head) {
    if (head.size() < flagsOffset + 4) return false;
    if (!tagAt(head, 0, "RIFF") || !tagAt(head, 8, "AVI ") || !tagAt(head, 12, "LIST") || !tagAt(head, 20, "hdrl") ||
        !tagAt(head, 24, "avih"))
        return false;
    const std::uint32_t flags = static_cast<std::uint32_t>(head[flagsOffset]) |
                                static_cast<std::uint32_t>(head[flagsOffset + 1]) << 8 |
                                static_cast<std::uint32_t>(head[flagsOffset + 2]) << 16 |
                                static_cast<std::uint32_t>(head[flagsOffset + 3]) << 24;
    return (flags & isInterleaved) != 0;
}

}  // namespace rt::ffmpeg

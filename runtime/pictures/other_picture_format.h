#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace rt {

// The usual name of the picture format these bytes begin as ("GIF", "WebP", "SVG"...), for the formats
// the programs do not show but a publisher's editor may save; nothing for bytes of no such format.
std::optional<std::string> otherPictureFormat(std::span<const std::uint8_t> bytes);

}  // namespace rt

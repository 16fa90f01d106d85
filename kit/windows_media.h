#pragma once

#include <string_view>

namespace kit {

// Whether every Windows from 7 on reads this container or decodes this codec without added
// software, by FFmpeg's demuxer and codec names. The one table is in windows_media.cpp.
bool windowsReadsContainer(std::string_view demuxer);
bool windowsDecodes(std::string_view codec);

}  // namespace kit

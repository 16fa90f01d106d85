#pragma once

#include <optional>
#include <string_view>

#include "kit/messages/kit_messages.h"

namespace kit {

// What the Windows program's player, Media Foundation's source reader, makes of the intro on every
// Windows from 7 on without added software, by FFmpeg's demuxer and codec names. The one table is
// in windows_media.cpp; it follows Microsoft's list of the formats Media Foundation supports
// natively, and says "not verified" where that list leaves the answer open. The kit is tested
// under Wine only, never on Windows itself.
struct WindowsSupport {
    enum class Verdict { plays, unverified, fails } verdict;
    // What is known where it does not simply play, a message of the kit's tables; none for a container
    // that fails.
    std::optional<KitMessage> why;
};

// Whether Media Foundation opens the intro, a file of this container that is always named
// velk.avi: the source reader picks its reader by the name's ending, not by the content.
WindowsSupport windowsOpensIntro(std::string_view demuxer);
// Whether Media Foundation has a decoder for this codec.
WindowsSupport windowsDecodes(std::string_view codec);

}  // namespace kit

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kit {

// What FFmpeg's demuxer finds in a media or picture file: enough to tell a publisher whether each
// reader's system can show it. Names are FFmpeg's own ("avi", "mpeg4", "bgr24").
struct StreamFacts {
    enum class Kind { video, audio, other } kind = Kind::other;
    std::string codec;        // short name: "h264", "mp3", "bmp"
    std::string codecTitle;   // long name: "H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10"
    std::string pixelFormat;  // pictures only: "bgr24", "yuvj420p"; empty when unknown
    int width = 0;
    int height = 0;
};

struct MediaFacts {
    std::string container;  // the demuxer's name: "avi", "mov,mp4,m4a,3gp,3g2,mj2", "image2"
    double seconds = 0;     // 0 when unknown
    std::vector<StreamFacts> streams;
};

// Opens the file and reads its streams' facts. Nothing, with FFmpeg's reason in `why`, when it
// cannot be opened or read as media.
std::optional<MediaFacts> probeMedia(const std::string& path, std::string& why);

}  // namespace kit

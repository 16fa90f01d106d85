#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace media_test {

enum class PictureCodec {
    mpeg4,           // limited-range YUV 4:2:0, the usual video case
    mjpegFullRange,  // full-range (JPEG) YUV 4:2:0
};

// A small clip made on the spot: solid-colour pictures, one per colour, and a sine tone.
struct ClipPlan {
    std::string container = "avi";  // the muxer's short name
    int width = 0;                  // no picture stream when zero
    int height = 0;
    std::vector<std::uint32_t> colours;  // 0x00RRGGBB, one picture each
    int framesPerSecond = 10;
    // Above zero, the stream's rate is one picture every that many seconds instead, as a slideshow states it.
    int secondsPerPicture = 0;
    PictureCodec codec = PictureCodec::mpeg4;
    int bFrames = 0;  // MPEG-4 only: pictures predicted from both sides, which the decoder gives out of order
    int sampleAspectNum = 1;
    int sampleAspectDen = 1;
    int sampleRate = 0;  // no sound stream when zero
    int channels = 1;
    double soundSeconds = 0;
    int amplitude = 12000;
};

// The sound written into the clip, interleaved, exactly as the decoder gives it back (it is stored as 16-bit PCM).
std::vector<std::int16_t> toneSamples(const ClipPlan& plan);

// Encodes the clip with the FFmpeg libraries. Throws std::runtime_error when a step fails.
void writeClip(const std::filesystem::path& path, const ClipPlan& plan);

}  // namespace media_test

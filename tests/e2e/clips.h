#pragma once

#include <filesystem>
#include <string>

namespace e2e {

// An intro clip made for the tests: mpeg4 video with mp3 sound in AVI, as on the disc. Every
// frame is one lit colour whose hue turns over time, so any part of the video shows motion and
// the lit area is exactly the picture's own rectangle.
struct ClipShape {
    int seconds = 1;
    int width = 640;
    int height = 360;
};

// The clip of that shape, made with ffmpeg on first use and shared by the tests of this run.
std::filesystem::path clip(const ClipShape& shape);

// The first 16 KiB of the sample disc's intro: its header and the start of its pictures, cut off.
std::string headOfSampleClip();

}  // namespace e2e

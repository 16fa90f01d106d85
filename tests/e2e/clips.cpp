/*
 * Makes the intro clips the tests play by running ffmpeg, and reads the start of the sample clip.
 * clip() keeps its files in one temporary folder under names built from their shape, so the file's
 * presence is the cache: a second request for the same shape returns at once. The folder is made
 * on first use and removed when the test program exits normally.
 */
#include "clips.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>

#include "process.h"

namespace e2e {

namespace {

std::filesystem::path clipFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "e2e-clips-XXXXXX").string();
        // mkdtemp writes the folder's real name over the X's, so pattern holds the finished path
        // from here on.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the test clips");
        // The clips live as long as the test program; the folder goes with it.
        static const std::string made = pattern;
        // atexit takes a plain function, which can capture nothing, hence the static copy. It is
        // built before this registration, so it is still alive when the handler runs.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

}  // namespace

std::filesystem::path clip(const ClipShape& shape) {
    static std::mutex lock;
    // Held while ffmpeg runs, so a second thread asking for the same shape waits and then finds
    // the finished file.
    const std::lock_guard guard(lock);
    const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
    const std::string length = std::to_string(shape.seconds);
    // Motion JPEG with PCM sound, as the sample disc carries: every Windows decodes it, so the
    // Windows program's tests under Wine play the same clips.
    const std::filesystem::path path = clipFolder() / ("clip-" + length + "s-" + size + "-mjpeg.avi");
    if (std::filesystem::exists(path)) return path;

    // The hue turns 97 degrees a second, about 3.9 a frame at 25 frames a second.
    const ToolResult made = runTool({E2E_FFMPEG,
                                     "-hide_banner",
                                     "-loglevel",
                                     "error",
                                     "-y",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "color=c=0xC04040:s=" + size + ":r=25:d=" + length + ",hue=h=t*97",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "sine=f=440:sample_rate=44100:d=" + length,
                                     "-c:v",
                                     "mjpeg",
                                     "-q:v",
                                     "2",
                                     "-pix_fmt",
                                     "yuvj420p",
                                     "-c:a",
                                     "pcm_s16le",
                                     "-shortest",
                                     path.string()},
                                    std::chrono::seconds(120));
    if (!made.ok()) {
        // A half-written file left here would pass the exists check and be handed out as a
        // finished clip next time.
        std::filesystem::remove(path);
        throw std::runtime_error("ffmpeg could not make " + path.string() + ": " + made.output);
    }
    return path;
}

std::string headOfSampleClip() {
    std::ifstream in(E2E_SAMPLE_CLIP, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    return bytes.substr(0, 16 * 1024);
}

}  // namespace e2e

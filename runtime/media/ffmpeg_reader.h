#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "runtime/geometry.h"
#include "runtime/media/ffmpeg_handles.h"
#include "runtime/media/media_source.h"
#include "runtime/media/picture_converter.h"
#include "runtime/media/reader_module.h"
#include "runtime/media/sound_converter.h"
#include "runtime/playback/display_size.h"

namespace rt::media {

// A media file read through FFmpeg, as the player's reader: the pictures converted at their display size only when
// shown, the sound resampled to the format the player asks for. It is what the module's C functions work on.
class FfmpegReader {
public:
    // Null when the file cannot be played (see MediaSource::open).
    static std::unique_ptr<FfmpegReader> open(const std::string& path, playback::ShowingArea area,
                                              MediaSource::ShouldStop stopAsked);

    discmenu_reader_facts facts() const;
    discmenu_next nextPicture(double& time, double& duration);
    bool writeHeldPicture(discmenu_picture_allocator allocate, void* context);
    bool deliverSoundAs(int rate, int channels);
    discmenu_next nextSound(std::span<const std::int16_t>& samples, double& time);
    void dropSound();
    bool rewind();

private:
    FfmpegReader(std::unique_ptr<MediaSource> source, playback::ShowingArea area)
        : source_(std::move(source)), pictures_(area) {}

    std::unique_ptr<MediaSource> source_;
    PictureConverter pictures_;
    ff::FramePtr picture_ = ff::makeFrame();
    bool pictureHeld_ = false;
    std::optional<SoundConverter> sound_;
    ff::FramePtr soundFrame_ = ff::makeFrame();
    bool soundDrained_ = false;
};

}  // namespace rt::media

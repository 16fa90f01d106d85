#include "runtime/media/ffmpeg_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rt::media {
namespace {

discmenu_next toNext(MediaSource::Next next) {
    switch (next) {
        case MediaSource::Next::frame:
            return DISCMENU_NEXT_FRAME;
        case MediaSource::Next::later:
            return DISCMENU_NEXT_LATER;
        case MediaSource::Next::finished:
            return DISCMENU_NEXT_FINISHED;
    }
    return DISCMENU_NEXT_FINISHED;
}

}  // namespace

std::unique_ptr<FfmpegReader> FfmpegReader::open(const std::string& path, playback::ShowingArea area,
                                                 MediaSource::ShouldStop stopAsked) {
    std::unique_ptr<MediaSource> source = MediaSource::open(path, std::move(stopAsked), area);
    if (!source) return nullptr;
    return std::unique_ptr<FfmpegReader>(new FfmpegReader(std::move(source), area));
}

discmenu_reader_facts FfmpegReader::facts() const {
    discmenu_reader_facts facts{};
    facts.has_pictures = source_->has(StreamKind::video);
    facts.has_sound = source_->has(StreamKind::audio);
    if (facts.has_sound) {
        facts.sound_rate = source_->audioSampleRate();
        facts.sound_channels = std::clamp(source_->audioChannels(), 1, 2);
    }
    facts.start_time = source_->startTime();
    facts.pictures_end = source_->picturesEnd();
    return facts;
}

discmenu_next FfmpegReader::nextPicture(double& time, double& duration) {
    av_frame_unref(picture_.get());
    pictureHeld_ = false;
    const MediaSource::Next next = source_->next(StreamKind::video, *picture_);
    if (next == MediaSource::Next::frame) {
        time = source_->frameTime(StreamKind::video, *picture_);
        duration = source_->pictureDuration(*picture_);
        pictureHeld_ = true;
    }
    return toNext(next);
}

bool FfmpegReader::writeHeldPicture(discmenu_picture_allocator allocate, void* context) {
    return pictureHeld_ && pictures_.convert(*picture_, allocate, context);
}

bool FfmpegReader::deliverSoundAs(int rate, int channels) {
    if (!source_->has(StreamKind::audio) || rate <= 0 || channels < 1 || channels > 2) return false;
    // The player applies the volume itself, whatever reads the file.
    sound_.emplace(rate, channels);
    return true;
}

discmenu_next FfmpegReader::nextSound(std::span<const std::int16_t>& samples, double& time) {
    samples = {};
    if (!sound_ || soundDrained_) return DISCMENU_NEXT_FINISHED;
    av_frame_unref(soundFrame_.get());
    const MediaSource::Next next = source_->next(StreamKind::audio, *soundFrame_);
    if (next == MediaSource::Next::frame) {
        samples = sound_->convert(soundFrame_.get());
        time = source_->frameTime(StreamKind::audio, *soundFrame_);
        return DISCMENU_NEXT_FRAME;
    }
    if (next == MediaSource::Next::finished) {
        // What the resampler still holds follows on from the last sound.
        soundDrained_ = true;
        samples = sound_->convert(nullptr);
        time = std::numeric_limits<double>::quiet_NaN();
        if (!samples.empty()) return DISCMENU_NEXT_FRAME;
    }
    return toNext(next);
}

void FfmpegReader::dropSound() {
    source_->dropAudio();
    sound_.reset();
    av_frame_unref(soundFrame_.get());
}

bool FfmpegReader::rewind() {
    if (!source_->rewind()) return false;
    av_frame_unref(picture_.get());
    av_frame_unref(soundFrame_.get());
    pictureHeld_ = soundDrained_ = false;
    // A resampler may still hold the end of the last play.
    if (sound_) sound_.emplace(sound_->outputRate(), sound_->outputChannels());
    return true;
}

}  // namespace rt::media

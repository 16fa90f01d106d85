// The module's exported C functions: a media file read through FFmpeg, the pictures converted at their display size
// only when shown, the sound resampled to the format the player asks for. Nothing thrown inside may cross into the
// program: each call answers as a file that has nothing more would.
#include "runtime/ffmpeg/reader_module.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

#include "runtime/ffmpeg/ffmpeg_handles.h"
#include "runtime/ffmpeg/media_source.h"
#include "runtime/ffmpeg/sound_converter.h"
#include "runtime/ffmpeg/swscale_converter.h"
#include "runtime/playback/display_size.h"

using rt::ffmpeg::MediaSource;
using rt::ffmpeg::StreamKind;
namespace ff = rt::ffmpeg::ff;

struct discmenu_reader {
    discmenu_reader(std::unique_ptr<MediaSource> source, rt::playback::ShowingArea area)
        : source(std::move(source)), pictures(area) {}

    std::unique_ptr<MediaSource> source;
    rt::ffmpeg::SwscaleConverter pictures;
    ff::FramePtr picture = ff::makeFrame();
    bool pictureHeld = false;
    std::optional<rt::ffmpeg::SoundConverter> sound;
    ff::FramePtr soundFrame = ff::makeFrame();
    bool soundDrained = false;
};

namespace {

int toNext(MediaSource::Next next) {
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

discmenu_reader* openReader(const char* path, int areaWidth, int areaHeight, double scale,
                            discmenu_stop_query stopAsked, void* stopContext) {
    try {
        const rt::playback::ShowingArea area{{areaWidth, areaHeight}, scale};
        auto shouldStop = [stopAsked, stopContext] { return stopAsked && stopAsked(stopContext) != 0; };
        std::unique_ptr<MediaSource> source = MediaSource::open(path, std::move(shouldStop), area);
        if (!source) return nullptr;
        return new discmenu_reader(std::move(source), area);
    } catch (...) {
        return nullptr;
    }
}

void closeReader(discmenu_reader* reader) { delete reader; }

void readerFacts(const discmenu_reader* reader, discmenu_reader_facts* facts) {
    const MediaSource& source = *reader->source;
    *facts = {};
    facts->has_pictures = source.has(StreamKind::video);
    facts->has_sound = source.has(StreamKind::audio);
    if (facts->has_sound) {
        facts->sound_rate = source.audioSampleRate();
        facts->sound_channels = std::clamp(source.audioChannels(), 1, 2);
    }
    facts->start_time = source.startTime();
    facts->pictures_end = source.picturesEnd();
}

int nextPicture(discmenu_reader* reader, double* time, double* duration) {
    try {
        av_frame_unref(reader->picture.get());
        reader->pictureHeld = false;
        const MediaSource::Next next = reader->source->next(StreamKind::video, *reader->picture);
        if (next == MediaSource::Next::frame) {
            *time = reader->source->frameTime(StreamKind::video, *reader->picture);
            *duration = reader->source->pictureDuration(*reader->picture);
            reader->pictureHeld = true;
        }
        return toNext(next);
    } catch (...) {
        return DISCMENU_NEXT_FINISHED;
    }
}

int writeHeldPicture(discmenu_reader* reader, discmenu_picture_allocator allocate, void* context) {
    try {
        return reader->pictureHeld && reader->pictures.convert(*reader->picture, allocate, context) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int deliverSoundAs(discmenu_reader* reader, int rate, int channels) {
    try {
        if (!reader->source->has(StreamKind::audio) || rate <= 0 || channels < 1 || channels > 2) return 0;
        // The player applies the volume itself, whatever reads the file.
        reader->sound.emplace(rate, channels);
        return 1;
    } catch (...) {
        return 0;
    }
}

// The next sound, or what the resampler still holds once the file's sound has ended. Once a stop is asked the read
// gives up, as every read does, whether or not sound is delivered.
int readSound(discmenu_reader& reader, std::span<const std::int16_t>& samples, double& time) {
    if (reader.source->stopAsked()) return DISCMENU_NEXT_LATER;
    if (!reader.sound || reader.soundDrained) return DISCMENU_NEXT_FINISHED;
    av_frame_unref(reader.soundFrame.get());
    const MediaSource::Next next = reader.source->next(StreamKind::audio, *reader.soundFrame);
    if (next == MediaSource::Next::frame) {
        samples = reader.sound->convert(reader.soundFrame.get());
        time = reader.source->frameTime(StreamKind::audio, *reader.soundFrame);
        return DISCMENU_NEXT_FRAME;
    }
    if (next == MediaSource::Next::finished) {
        // What the resampler still holds follows on from the last sound.
        reader.soundDrained = true;
        samples = reader.sound->convert(nullptr);
        time = std::numeric_limits<double>::quiet_NaN();
        if (!samples.empty()) return DISCMENU_NEXT_FRAME;
    }
    return toNext(next);
}

int nextSound(discmenu_reader* reader, const int16_t** samples, size_t* count, double* time) {
    std::span<const std::int16_t> sound;
    int next = DISCMENU_NEXT_FINISHED;
    try {
        next = readSound(*reader, sound, *time);
    } catch (...) {
        sound = {};
        next = DISCMENU_NEXT_FINISHED;
    }
    *samples = sound.empty() ? nullptr : sound.data();
    *count = sound.size();
    return next;
}

void dropSound(discmenu_reader* reader) {
    try {
        reader->source->dropAudio();
        reader->sound.reset();
        av_frame_unref(reader->soundFrame.get());
    } catch (...) {
    }
}

int rewindReader(discmenu_reader* reader) {
    try {
        if (!reader->source->rewind()) return 0;
        av_frame_unref(reader->picture.get());
        av_frame_unref(reader->soundFrame.get());
        reader->pictureHeld = reader->soundDrained = false;
        // A resampler may still hold the end of the last play.
        if (reader->sound) reader->sound.emplace(reader->sound->outputRate(), reader->sound->outputChannels());
        return 1;
    } catch (...) {
        return 0;
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const discmenu_reader_calls* discmenu_reader_module(void) {
    static const discmenu_reader_calls module{DISCMENU_READER_MODULE_VERSION,
                                              &openReader,
                                              &closeReader,
                                              &readerFacts,
                                              &nextPicture,
                                              &writeHeldPicture,
                                              &deliverSoundAs,
                                              &nextSound,
                                              &dropSound,
                                              &rewindReader};
    // A damaged video simply leads to the menu, and the program keeps no log.
    av_log_set_level(AV_LOG_QUIET);
    return &module;
}

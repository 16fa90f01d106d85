// The module's exported C functions over FfmpegReader. Nothing thrown inside may cross into the program: each
// call answers as a file that has nothing more would.
#include <exception>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

#include "runtime/media/ffmpeg_reader.h"
#include "runtime/media/reader_module.h"

struct discmenu_reader {
    std::unique_ptr<rt::media::FfmpegReader> reader;
};

namespace {

discmenu_reader* openReader(const char* path, int areaWidth, int areaHeight, double scale,
                            discmenu_stop_query stopAsked, void* stopContext) {
    try {
        auto shouldStop = [stopAsked, stopContext] { return stopAsked && stopAsked(stopContext) != 0; };
        auto reader = rt::media::FfmpegReader::open(path, {{areaWidth, areaHeight}, scale}, shouldStop);
        if (!reader) return nullptr;
        return new discmenu_reader{std::move(reader)};
    } catch (...) {
        return nullptr;
    }
}

void closeReader(discmenu_reader* reader) { delete reader; }

void readerFacts(const discmenu_reader* reader, discmenu_reader_facts* facts) { *facts = reader->reader->facts(); }

int nextPicture(discmenu_reader* reader, double* time, double* duration) {
    try {
        return reader->reader->nextPicture(*time, *duration);
    } catch (...) {
        return DISCMENU_NEXT_FINISHED;
    }
}

int writeHeldPicture(discmenu_reader* reader, discmenu_picture_allocator allocate, void* context) {
    try {
        return reader->reader->writeHeldPicture(allocate, context) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int deliverSoundAs(discmenu_reader* reader, int rate, int channels) {
    try {
        return reader->reader->deliverSoundAs(rate, channels) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int nextSound(discmenu_reader* reader, const int16_t** samples, size_t* count, double* time) {
    try {
        std::span<const std::int16_t> sound;
        const discmenu_next next = reader->reader->nextSound(sound, *time);
        *samples = sound.data();
        *count = sound.size();
        return next;
    } catch (...) {
        *samples = nullptr;
        *count = 0;
        return DISCMENU_NEXT_FINISHED;
    }
}

void dropSound(discmenu_reader* reader) {
    try {
        reader->reader->dropSound();
    } catch (...) {
    }
}

int rewindReader(discmenu_reader* reader) {
    try {
        return reader->reader->rewind() ? 1 : 0;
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

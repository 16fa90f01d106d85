#include "runtime/playback/sound_opening.h"

#include <mutex>
#include <system_error>

namespace rt::playback {
namespace {

// A stop and a play in quick succession can start a second opening while the first is still probing; the audio
// libraries are not all at ease being initialised twice at once, so openings take turns.
std::mutex& openingTurn() {
    static std::mutex turn;
    return turn;
}

std::unique_ptr<rt::AudioOutput> openNow(const SoundOpener& opener, int sampleRate, int channels) noexcept {
    // A device that cannot be opened is no reason not to play; the file then plays silently.
    try {
        std::lock_guard turn(openingTurn());
        return opener(sampleRate, channels);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

SoundOpening::SoundOpening(SoundOpener opener, int sampleRate, int channels) {
    try {
        // The thread holds its own copy of the opener and nothing of the caller's.
        result_ = std::async(std::launch::async,
                             [opener, sampleRate, channels] { return openNow(opener, sampleRate, channels); });
    } catch (const std::system_error&) {
        // No thread to be had: open here, late pictures being better than none.
        std::promise<std::unique_ptr<rt::AudioOutput>> now;
        now.set_value(openNow(opener, sampleRate, channels));
        result_ = now.get_future();
    }
}

SoundOpening::~SoundOpening() {
    if (!result_.valid()) return;
    try {
        result_.get();  // the unclaimed output is closed here, at the end of this statement
    } catch (...) {
    }
}

bool SoundOpening::wait(std::chrono::milliseconds limit) {
    return !result_.valid() || result_.wait_for(limit) == std::future_status::ready;
}

std::unique_ptr<rt::AudioOutput> SoundOpening::take() {
    if (!result_.valid()) return nullptr;
    std::unique_ptr<rt::AudioOutput> output;
    try {
        output = result_.get();
    } catch (...) {
        return nullptr;
    }
    if (output && (output->sampleRate() <= 0 || output->channels() <= 0)) output.reset();
    return output;
}

}  // namespace rt::playback

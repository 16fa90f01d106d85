#include "runtime/win32/wave_out_audio.h"

#include <windows.h>
// The system headers below build on windows.h.
#include <mmsystem.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "runtime/win32/system_library.h"

namespace rt::win32 {
namespace {

// waveOut's functions, from winmm.dll in the system folder: it is no KnownDLL, so an import would be
// looked for beside the program first. Loaded once, on the first sound, and kept for the life of the
// process.
struct WaveOutLibrary {
    SystemLibrary library{L"winmm.dll"};
    decltype(&waveOutOpen) open = nullptr;
    decltype(&waveOutClose) close = nullptr;
    decltype(&waveOutPrepareHeader) prepareHeader = nullptr;
    decltype(&waveOutUnprepareHeader) unprepareHeader = nullptr;
    decltype(&waveOutWrite) write = nullptr;
    decltype(&waveOutPause) pause = nullptr;
    decltype(&waveOutRestart) restart = nullptr;
    decltype(&waveOutReset) reset = nullptr;
    decltype(&waveOutGetPosition) getPosition = nullptr;
    bool complete = false;

    WaveOutLibrary() {
        complete = library.find(open, "waveOutOpen") && library.find(close, "waveOutClose") &&
                   library.find(prepareHeader, "waveOutPrepareHeader") &&
                   library.find(unprepareHeader, "waveOutUnprepareHeader") && library.find(write, "waveOutWrite") &&
                   library.find(pause, "waveOutPause") && library.find(restart, "waveOutRestart") &&
                   library.find(reset, "waveOutReset") && library.find(getPosition, "waveOutGetPosition");
    }
};

// Null where the system has no waveOut, and the player then plays silently.
const WaveOutLibrary* waveOutLibrary() {
    static const WaveOutLibrary loaded;
    return loaded.complete ? &loaded : nullptr;
}

// Closes the device when it goes; whatever is still queued must have been reset and unprepared first.
class WaveOutHandle {
public:
    WaveOutHandle() = default;
    ~WaveOutHandle() {
        if (handle_) waveOutLibrary()->close(handle_);
    }
    WaveOutHandle(const WaveOutHandle&) = delete;
    WaveOutHandle& operator=(const WaveOutHandle&) = delete;
    HWAVEOUT get() const { return handle_; }
    HWAVEOUT* put() { return &handle_; }

private:
    HWAVEOUT handle_ = nullptr;
};

// One queue() call's samples, handed to the device with its header; both stay where they are until it is done.
struct Block {
    WAVEHDR header{};
    std::vector<std::int16_t> samples;
    std::int64_t frames = 0;
};

// The device sets a block's done flag from a thread of its own; it is read afresh each time.
bool finished(const WAVEHDR& header) { return static_cast<const volatile DWORD&>(header.dwFlags) & WHDR_DONE; }

class WaveOutAudio final : public rt::AudioOutput {
public:
    WaveOutAudio(const WaveOutLibrary& winmm, int rate, int channels)
        : winmm_(winmm), rate_(rate), channels_(channels) {}
    ~WaveOutAudio() override { reset(); }

    bool open() {
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = static_cast<WORD>(channels_);
        format.nSamplesPerSec = static_cast<DWORD>(rate_);
        format.wBitsPerSample = 16;
        format.nBlockAlign = static_cast<WORD>(channels_ * 2);
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        // No callback: finished blocks are found by their done flag when the player next hands sound over.
        return winmm_.open(device_.put(), WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) == MMSYSERR_NOERROR;
    }

    int sampleRate() const override { return rate_; }
    int channels() const override { return channels_; }

    void queue(std::span<const std::int16_t> interleaved) override {
        releaseFinished();
        const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels_);
        if (frames == 0) return;
        auto block = std::make_unique<Block>();
        block->samples.assign(interleaved.begin(), interleaved.begin() + frames * channels_);
        block->frames = static_cast<std::int64_t>(frames);
        block->header.lpData = reinterpret_cast<LPSTR>(block->samples.data());
        block->header.dwBufferLength = static_cast<DWORD>(block->samples.size() * sizeof(std::int16_t));
        if (winmm_.prepareHeader(device_.get(), &block->header, sizeof block->header) != MMSYSERR_NOERROR) return;
        if (winmm_.write(device_.get(), &block->header, sizeof block->header) != MMSYSERR_NOERROR) {
            winmm_.unprepareHeader(device_.get(), &block->header, sizeof block->header);
            return;
        }
        written_ += block->frames;
        blocks_.push_back(std::move(block));
    }

    std::int64_t framesQueued() const override { return written_ - playedSinceReset(); }
    std::int64_t framesPlayed() const override { return playedBefore_ + playedSinceReset(); }

    void setPaused(bool paused) override {
        if (paused)
            winmm_.pause(device_.get());
        else
            winmm_.restart(device_.get());
    }

    void clear() override {
        reset();
        releaseFinished();
    }

private:
    // Frames played since the device last started from nothing: its own count where it keeps one, in samples or
    // in bytes, otherwise the blocks it has finished.
    std::int64_t playedSinceReset() const {
        MMTIME position{};
        position.wType = TIME_SAMPLES;
        if (winmm_.getPosition(device_.get(), &position, sizeof position) == MMSYSERR_NOERROR) {
            if (position.wType == TIME_SAMPLES) return std::min<std::int64_t>(position.u.sample, written_);
            if (position.wType == TIME_BYTES) return std::min<std::int64_t>(position.u.cb / (channels_ * 2), written_);
        }
        std::int64_t done = finishedFrames_;
        for (const std::unique_ptr<Block>& block : blocks_)
            if (finished(block->header)) done += block->frames;
        return done;
    }

    // Takes every queued block back from the device and starts counting from nothing again.
    void reset() {
        if (!device_.get()) return;
        playedBefore_ += playedSinceReset();
        winmm_.reset(device_.get());
        written_ = 0;
        finishedFrames_ = 0;
        // After the reset the device holds none of them, whatever their flags say.
        for (const std::unique_ptr<Block>& block : blocks_) block->header.dwFlags |= WHDR_DONE;
        releaseFinished();
        finishedFrames_ = 0;
    }

    void releaseFinished() {
        while (!blocks_.empty() && finished(blocks_.front()->header)) {
            winmm_.unprepareHeader(device_.get(), &blocks_.front()->header, sizeof(WAVEHDR));
            finishedFrames_ += blocks_.front()->frames;
            blocks_.pop_front();
        }
    }

    const WaveOutLibrary& winmm_;
    int rate_;
    int channels_;
    WaveOutHandle device_;  // declared before the blocks: they are released before the device closes
    std::deque<std::unique_ptr<Block>> blocks_;
    std::int64_t written_ = 0;         // frames handed over since the last reset
    std::int64_t finishedFrames_ = 0;  // frames of blocks released since the last reset
    std::int64_t playedBefore_ = 0;    // frames played before the last reset
};

}  // namespace

std::unique_ptr<rt::AudioOutput> openWaveOut(int rate, int channels) {
    if (rate <= 0 || channels < 1 || channels > 2) return nullptr;
    const WaveOutLibrary* winmm = waveOutLibrary();
    if (!winmm) return nullptr;
    auto output = std::make_unique<WaveOutAudio>(*winmm, rate, channels);
    if (!output->open()) return nullptr;
    return output;
}

}  // namespace rt::win32

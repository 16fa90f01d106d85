#pragma once

#include <windows.h>
// The system headers below build on windows.h.
#include <mfidl.h>
#include <mfreadwrite.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/image.h"
#include "runtime/mediafoundation/picture_conversion.h"
#include "runtime/win32/com_ptr.h"

namespace rt::mediafoundation {

using win32::ComPtr;

// One media file opened through Media Foundation's source reader, its first picture stream decoded to one of the
// layouts picture_conversion.h knows and its first sound stream to signed 16-bit samples. Everything happens on
// the thread that opened it, which has COM.
class MediaReader {
public:
    // Null when the file cannot be opened or has neither a picture nor a sound stream that decodes.
    static std::unique_ptr<MediaReader> open(const std::string& utf8Path);
    ~MediaReader();
    MediaReader(const MediaReader&) = delete;
    MediaReader& operator=(const MediaReader&) = delete;

    bool hasPictures() const { return hasPictures_; }
    bool hasSound() const { return hasSound_; }
    // The pictures' pixel shape, width to height.
    int pixelAspectNum() const { return aspectNum_; }
    int pixelAspectDen() const { return aspectDen_; }
    int soundRate() const { return soundRate_; }
    int soundChannels() const { return std::min(soundChannels_, 2); }
    // Stops decoding the sound: a picture file played without a device has no use for it.
    void dropSound();

    enum class Next { frame, finished, later };
    // The next picture, converted at its visible size into `picture`, and its start and length in seconds.
    Next nextPicture(rt::Image& picture, double& time, double& duration);
    // The next sound, appended to `samples` interleaved with at most two channels, and its start in seconds.
    Next nextSound(std::vector<std::int16_t>& samples, double& time);
    // Back to the start for another play; false when the file cannot seek.
    bool rewind();

private:
    explicit MediaReader(ComPtr<IMFSourceReader> reader) : reader_(std::move(reader)) {}
    bool choosePictureFormat();
    bool readPictureFormat();
    bool chooseSoundFormat();

    ComPtr<IMFSourceReader> reader_;
    bool hasPictures_ = false;
    bool hasSound_ = false;
    bool nativeJpeg_ = false;
    bool nativeUncompressed_ = false;
    PictureFormat format_;
    std::ptrdiff_t statedPitch_ = 0;  // 0 when the type states none
    int aspectNum_ = 1;
    int aspectDen_ = 1;
    int soundRate_ = 0;
    int soundChannels_ = 0;
};

}  // namespace rt::mediafoundation

#pragma once

#include <windows.h>
// The system headers below build on windows.h.
#include <mfidl.h>
#include <mfreadwrite.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/mediafoundation/area_average_scaler.h"
#include "runtime/mediafoundation/media_foundation.h"
#include "runtime/mediafoundation/sample_arrivals.h"
#include "runtime/mediafoundation/sample_layouts.h"
#include "runtime/pictures/image.h"
#include "runtime/playback/display_size.h"
#include "runtime/playback/picture_pool.h"
#include "runtime/playback/reader.h"
#include "runtime/win32/com_ptr.h"

namespace rt::mediafoundation {

using win32::ComPtr;

// One media file opened through Media Foundation's source reader, as the player's reader: its first picture stream
// decoded to one of the layouts sample_layouts.h knows, converted and fitted to the area only when shown, and its
// first sound stream decoded to signed 16-bit samples at the file's own rate. Everything happens on the thread that
// opened it, which joins COM's multithreaded apartment for as long as the reader lives. Opening and every read are
// Media Foundation's asynchronous calls, waited for until they complete or a stop is asked.
class MediaReader final : public playback::Reader {
public:
    // Null when the file cannot be opened, has neither a picture nor a sound stream that decodes, or a stop was asked
    // before it opened. `stopAsked` stays callable while the reader lives.
    static std::unique_ptr<MediaReader> open(const std::string& utf8Path, playback::ShowingArea area,
                                             playback::StopQuery stopAsked);
    ~MediaReader() override;
    MediaReader(const MediaReader&) = delete;
    MediaReader& operator=(const MediaReader&) = delete;

    Facts facts() const override;
    Next nextPicture(double& time, double& duration) override;
    std::shared_ptr<const rt::Image> heldPicture() override;
    // Only the file's own format: the source reader does not resample.
    bool deliverSoundAs(int rate, int channels) override;
    Next nextSound(std::vector<std::int16_t>& samples, double& time) override;
    void dropSound() override;
    bool rewind() override;

private:
    MediaReader(std::unique_ptr<ComApartment> apartment, ComPtr<IMFSourceReader> reader,
                ComPtr<SampleArrivals> arrivals, playback::ShowingArea area, playback::StopQuery stopAsked)
        : apartment_(std::move(apartment)),
          reader_(std::move(reader)),
          arrivals_(std::move(arrivals)),
          area_(area),
          stopAsked_(std::move(stopAsked)) {}
    int keptChannels() const { return std::min(soundChannels_, 2); }
    bool choosePictureFormat();
    bool readPictureFormat();
    bool chooseSoundFormat();
    // The file's length as the source states it, in seconds from its start; not finite when it states none.
    double statedDuration() const;
    bool convertHeld(rt::Image& visible);
    // The next sample of `stream`; nothing when a stop was asked first. A read given up for a stop stays under way,
    // and the next read waits for it before it asks for another.
    std::optional<SampleArrival> readSample(DWORD stream);
    bool settleRequest();

    // Declared first, so that the apartment is left only once the source reader has gone.
    std::unique_ptr<ComApartment> apartment_;
    ComPtr<IMFSourceReader> reader_;
    ComPtr<SampleArrivals> arrivals_;
    std::optional<DWORD> requested_;  // the stream of the read under way
    playback::ShowingArea area_;
    playback::StopQuery stopAsked_;
    ComPtr<IMFSample> held_;  // the picture read last, not yet converted
    rt::Image decoded_;       // a held picture at its visible size, when it is shown smaller
    AreaAverageScaler scaler_;
    playback::PicturePool pictures_;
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
    double picturesEnd_ = std::numeric_limits<double>::quiet_NaN();
};

// Opens files through Media Foundation for the player.
playback::ReaderOpener mediaReaderOpener();

}  // namespace rt::mediafoundation

#include "runtime/mediafoundation/media_reader.h"

#include <windows.h>
// The system headers below build on windows.h.
#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <propidl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "runtime/mediafoundation/media_foundation_library.h"
#include "runtime/mediafoundation/source_opening.h"
#include "runtime/playback/display_size.h"
#include "runtime/win32/wide_text.h"

namespace rt::mediafoundation {
namespace {

constexpr DWORD pictureStream = static_cast<DWORD>(MF_SOURCE_READER_FIRST_VIDEO_STREAM);
constexpr DWORD soundStream = static_cast<DWORD>(MF_SOURCE_READER_FIRST_AUDIO_STREAM);
// Media Foundation counts time in 100-nanosecond units.
constexpr double ticksPerSecond = 1e7;
// The documented values of the nominal range and the YUV matrix attributes.
constexpr UINT32 nominalRangeFull = 1;
constexpr UINT32 nominalRangeLimited = 2;
constexpr UINT32 transferMatrixBt709 = 1;

// The layouts in the order they are asked for. RGB32 first: stock Windows' video processor converts to it, and its
// colours are then the system's own. Wine's reader has no converter and offers only what its decoder gives, of
// which NV12 comes first because its chroma rows have the luma rows' pitch whatever the width.
struct LayoutChoice {
    const GUID* subtype;
    PixelLayout layout;
};
const LayoutChoice layoutChoices[] = {
    {&MFVideoFormat_RGB32, PixelLayout::rgb32}, {&MFVideoFormat_NV12, PixelLayout::nv12},
    {&MFVideoFormat_YUY2, PixelLayout::yuy2},   {&MFVideoFormat_I420, PixelLayout::i420},
    {&MFVideoFormat_IYUV, PixelLayout::i420},   {&MFVideoFormat_YV12, PixelLayout::yv12}};

bool isUncompressedYuv(const GUID& subtype) {
    for (const LayoutChoice& choice : layoutChoices)
        if (choice.layout != PixelLayout::rgb32 && *choice.subtype == subtype) return true;
    return false;
}

bool readArea(IMFMediaType& type, const GUID& key, rt::PixelRect& area) {
    MFVideoArea found{};
    UINT32 size = 0;
    if (FAILED(type.GetBlob(key, reinterpret_cast<UINT8*>(&found), sizeof found, &size)) || size != sizeof found)
        return false;
    area = {found.OffsetX.value, found.OffsetY.value, static_cast<int>(found.Area.cx), static_cast<int>(found.Area.cy)};
    return true;
}

// A whole-number clock in media ticks as seconds.
double seconds(LONGLONG ticks) { return static_cast<double>(ticks) / ticksPerSecond; }

// Locks a buffer for reading for as long as it lives.
class BufferLock {
public:
    explicit BufferLock(IMFMediaBuffer& buffer) : buffer_(buffer) {
        locked_ = SUCCEEDED(buffer_.Lock(&data_, nullptr, &length_));
    }
    ~BufferLock() {
        if (locked_) buffer_.Unlock();
    }
    BufferLock(const BufferLock&) = delete;
    BufferLock& operator=(const BufferLock&) = delete;
    bool locked() const { return locked_; }
    const std::uint8_t* data() const { return data_; }
    std::size_t length() const { return length_; }

private:
    IMFMediaBuffer& buffer_;
    BYTE* data_ = nullptr;
    DWORD length_ = 0;
    bool locked_ = false;
};

class Buffer2dLock {
public:
    explicit Buffer2dLock(IMF2DBuffer& buffer) : buffer_(buffer) {
        locked_ = SUCCEEDED(buffer_.Lock2D(&top_, &pitch_));
    }
    ~Buffer2dLock() {
        if (locked_) buffer_.Unlock2D();
    }
    Buffer2dLock(const Buffer2dLock&) = delete;
    Buffer2dLock& operator=(const Buffer2dLock&) = delete;
    bool locked() const { return locked_; }
    const std::uint8_t* top() const { return top_; }
    std::ptrdiff_t pitch() const { return pitch_; }

private:
    IMF2DBuffer& buffer_;
    BYTE* top_ = nullptr;
    LONG pitch_ = 0;
    bool locked_ = false;
};

}  // namespace

std::unique_ptr<MediaReader> MediaReader::open(const std::string& utf8Path, playback::ShowingArea area,
                                               playback::StopQuery stopAsked) {
    // Without Media Foundation on the machine no file can be played.
    const MediaFoundationLibrary* library = mediaFoundationLibrary();
    if (!library || utf8Path.empty()) return nullptr;
    auto apartment = std::make_unique<ComApartment>();
    ComPtr<IMFMediaSource> source = openMediaSource(*library, win32::widen(utf8Path), stopAsked);
    if (!source) return nullptr;
    ComPtr<SampleArrivals> arrivals;
    *arrivals.put() = new SampleArrivals;
    ComPtr<IMFAttributes> attributes;
    ComPtr<IMFSourceReader> reader;
    if (FAILED(library->createAttributes(attributes.put(), 2)) ||
        FAILED(attributes->SetUINT32(MF_SOURCE_READER_ENABLE_VIDEO_PROCESSING, TRUE)) ||
        FAILED(attributes->SetUnknown(MF_SOURCE_READER_ASYNC_CALLBACK, arrivals.get())) ||
        FAILED(library->createSourceReaderFromMediaSource(source.get(), attributes.get(), reader.put()))) {
        // Once made, the source reader shuts the source down when it goes; until then that is left to its maker.
        source->Shutdown();
        return nullptr;
    }

    std::unique_ptr<MediaReader> opened(
        new MediaReader(std::move(apartment), std::move(reader), std::move(arrivals), area, std::move(stopAsked)));
    opened->reader_->SetStreamSelection(static_cast<DWORD>(MF_SOURCE_READER_ALL_STREAMS), FALSE);
    opened->hasPictures_ = opened->choosePictureFormat();
    opened->hasSound_ = opened->chooseSoundFormat();
    if (!opened->hasPictures_ && !opened->hasSound_) return nullptr;
    opened->picturesEnd_ = opened->statedDuration();
    return opened;
}

double MediaReader::statedDuration() const {
    PROPVARIANT duration;
    PropVariantInit(&duration);
    double end = std::numeric_limits<double>::quiet_NaN();
    if (SUCCEEDED(reader_->GetPresentationAttribute(static_cast<DWORD>(MF_SOURCE_READER_MEDIASOURCE), MF_PD_DURATION,
                                                    &duration)) &&
        duration.vt == VT_UI8 && duration.uhVal.QuadPart > 0)
        end = seconds(static_cast<LONGLONG>(duration.uhVal.QuadPart));
    PropVariantClear(&duration);
    return end;
}

// A read under way is cancelled: the source reader then lets go of the callback and the sample it was to bring,
// whenever that comes.
MediaReader::~MediaReader() {
    if (requested_) reader_->Flush(static_cast<DWORD>(MF_SOURCE_READER_ALL_STREAMS));
}

std::optional<SampleArrival> MediaReader::readSample(DWORD stream) {
    if (requested_ && *requested_ != stream && !settleRequest()) return std::nullopt;
    if (!requested_) {
        if (stopAsked_ && stopAsked_()) return std::nullopt;
        const HRESULT asked = reader_->ReadSample(stream, 0, nullptr, nullptr, nullptr, nullptr);
        if (FAILED(asked)) {
            SampleArrival refused;
            refused.result = asked;
            return refused;
        }
        requested_ = stream;
    }
    std::optional<SampleArrival> arrival = arrivals_->next.wait(stopAsked_);
    if (arrival) requested_.reset();
    return arrival;
}

// Waits for the read under way, whose sample is no longer wanted; false when a stop is asked first.
bool MediaReader::settleRequest() {
    if (!arrivals_->next.wait(stopAsked_)) return false;
    requested_.reset();
    return true;
}

bool MediaReader::choosePictureFormat() {
    ComPtr<IMFMediaType> native;
    if (FAILED(reader_->GetNativeMediaType(pictureStream, 0, native.put()))) return false;
    GUID nativeSubtype{};
    native->GetGUID(MF_MT_SUBTYPE, &nativeSubtype);
    nativeJpeg_ = nativeSubtype == MFVideoFormat_MJPG;
    nativeUncompressed_ = isUncompressedYuv(nativeSubtype);

    for (const LayoutChoice& choice : layoutChoices) {
        ComPtr<IMFMediaType> wanted;
        if (FAILED(mediaFoundationLibrary()->createMediaType(wanted.put()))) return false;
        wanted->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
        wanted->SetGUID(MF_MT_SUBTYPE, *choice.subtype);
        if (SUCCEEDED(reader_->SetCurrentMediaType(pictureStream, nullptr, wanted.get()))) {
            format_.layout = choice.layout;
            return SUCCEEDED(reader_->SetStreamSelection(pictureStream, TRUE)) && readPictureFormat();
        }
    }
    return false;
}

bool MediaReader::readPictureFormat() {
    ComPtr<IMFMediaType> type;
    if (FAILED(reader_->GetCurrentMediaType(pictureStream, type.put()))) return false;
    // No decoder makes larger pictures than the limit; a damaged header must not have gigabytes allocated.
    UINT32 width = 0, height = 0;
    if (FAILED(MFGetAttributeSize(type.get(), MF_MT_FRAME_SIZE, &width, &height)) || width == 0 || height == 0 ||
        width > 16384 || height > 16384)
        return false;
    format_.codedWidth = static_cast<int>(width);
    format_.codedHeight = static_cast<int>(height);

    // The aperture names the part of the coded picture that is picture; a decoder that pads its rows and columns
    // to whole blocks says so there.
    rt::PixelRect visible{0, 0, format_.codedWidth, format_.codedHeight};
    rt::PixelRect aperture;
    if (readArea(*type.get(), MF_MT_MINIMUM_DISPLAY_APERTURE, aperture) ||
        readArea(*type.get(), MF_MT_GEOMETRIC_APERTURE, aperture)) {
        if (!aperture.empty() && aperture.x >= 0 && aperture.y >= 0 && aperture.x + aperture.width <= visible.width &&
            aperture.y + aperture.height <= visible.height)
            visible = aperture;
    }
    format_.visible = visible;

    UINT32 stride = 0;
    statedPitch_ = SUCCEEDED(type->GetUINT32(MF_MT_DEFAULT_STRIDE, &stride)) ? static_cast<INT32>(stride) : 0;

    // The range as the type states it. Unstated, JPEG pictures are full range: a Motion JPEG stream decoded by the
    // reader's own decoder, or by a source that decodes by itself and hands out YUV (Wine's, whose only decoder for
    // the pictures of an AVI here is its JPEG one). Other video is limited range.
    UINT32 range = 0;
    if (SUCCEEDED(type->GetUINT32(MF_MT_VIDEO_NOMINAL_RANGE, &range)) &&
        (range == nominalRangeFull || range == nominalRangeLimited))
        format_.fullRange = range == nominalRangeFull;
    else
        format_.fullRange = nativeJpeg_ || nativeUncompressed_;
    UINT32 matrix = 0;
    format_.matrix = SUCCEEDED(type->GetUINT32(MF_MT_YUV_MATRIX, &matrix)) && matrix == transferMatrixBt709
                         ? YuvMatrix::bt709
                         : YuvMatrix::bt601;

    UINT32 num = 0, den = 0;
    if (SUCCEEDED(MFGetAttributeRatio(type.get(), MF_MT_PIXEL_ASPECT_RATIO, &num, &den)) && num > 0 && den > 0 &&
        num <= 1000 && den <= 1000) {
        aspectNum_ = static_cast<int>(num);
        aspectDen_ = static_cast<int>(den);
    }
    return true;
}

bool MediaReader::chooseSoundFormat() {
    ComPtr<IMFMediaType> wanted;
    if (FAILED(mediaFoundationLibrary()->createMediaType(wanted.put()))) return false;
    wanted->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Audio);
    wanted->SetGUID(MF_MT_SUBTYPE, MFAudioFormat_PCM);
    wanted->SetUINT32(MF_MT_AUDIO_BITS_PER_SAMPLE, 16);
    if (FAILED(reader_->SetCurrentMediaType(soundStream, nullptr, wanted.get()))) return false;
    ComPtr<IMFMediaType> type;
    if (FAILED(reader_->GetCurrentMediaType(soundStream, type.put()))) return false;
    UINT32 rate = 0, channels = 0, bits = 0;
    type->GetUINT32(MF_MT_AUDIO_SAMPLES_PER_SECOND, &rate);
    type->GetUINT32(MF_MT_AUDIO_NUM_CHANNELS, &channels);
    type->GetUINT32(MF_MT_AUDIO_BITS_PER_SAMPLE, &bits);
    if (rate == 0 || rate > 384000 || channels == 0 || channels > 32 || bits != 16) return false;
    soundRate_ = static_cast<int>(rate);
    soundChannels_ = static_cast<int>(channels);
    return SUCCEEDED(reader_->SetStreamSelection(soundStream, TRUE));
}

void MediaReader::dropSound() {
    if (!hasSound_) return;
    reader_->SetStreamSelection(soundStream, FALSE);
    hasSound_ = false;
}

playback::Reader::Facts MediaReader::facts() const {
    Facts facts;
    facts.hasPictures = hasPictures_;
    facts.hasSound = hasSound_;
    facts.soundRate = soundRate_;
    facts.soundChannels = keptChannels();
    // The source reader gives times from the file's start; the first frame's own time says where playing begins.
    facts.startTime = std::numeric_limits<double>::quiet_NaN();
    facts.picturesEnd = picturesEnd_;
    return facts;
}

MediaReader::Next MediaReader::nextPicture(double& time, double& duration) {
    held_.reset();
    if (!hasPictures_) return Next::finished;
    std::optional<SampleArrival> arrival = readSample(pictureStream);
    if (!arrival) return Next::later;
    const DWORD flags = arrival->flags;
    if (FAILED(arrival->result) || (flags & MF_SOURCE_READERF_ERROR)) return Next::finished;
    if ((flags & MF_SOURCE_READERF_CURRENTMEDIATYPECHANGED) && !readPictureFormat()) return Next::finished;
    if (!arrival->sample) return (flags & MF_SOURCE_READERF_ENDOFSTREAM) ? Next::finished : Next::later;

    LONGLONG length = 0;
    time = seconds(arrival->stamp);
    duration = SUCCEEDED(arrival->sample->GetSampleDuration(&length)) && length > 0 ? seconds(length) : 0;
    held_ = std::move(arrival->sample);
    return Next::frame;
}

std::shared_ptr<const rt::Image> MediaReader::heldPicture() {
    if (!held_) return nullptr;
    const rt::PixelSize visible{format_.visible.width, format_.visible.height};
    const rt::PixelSize shown = playback::displaySize(visible, aspectNum_, aspectDen_, area_);
    if (shown.width <= 0 || shown.height <= 0) return nullptr;
    std::shared_ptr<rt::Image> picture = pictures_.take(shown);
    if (shown == visible) return convertHeld(*picture) ? picture : nullptr;
    if (!convertHeld(decoded_)) return nullptr;
    scaler_.scale(decoded_, *picture);
    return picture;
}

bool MediaReader::convertHeld(rt::Image& visible) {
    ComPtr<IMFMediaBuffer> buffer;
    if (FAILED(held_->ConvertToContiguousBuffer(buffer.put()))) return false;
    // A two-dimensional buffer knows its own pitch, sign included; a plain one is laid out as the type says or,
    // where it says nothing, as its length allows.
    if (ComPtr<IMF2DBuffer> twoD = buffer.as<IMF2DBuffer>()) {
        Buffer2dLock lock(*twoD.get());
        if (!lock.locked() || std::abs(lock.pitch()) < minimumPitch(format_.layout, format_.codedWidth)) return false;
        convertPicture(lock.top(), lock.pitch(), format_, visible);
        return true;
    }
    BufferLock lock(*buffer.get());
    if (!lock.locked()) return false;
    std::ptrdiff_t pitch = statedPitch_;
    if (pitch == 0) pitch = inferredPitch(format_.layout, format_.codedWidth, format_.codedHeight, lock.length());
    if (std::abs(pitch) < minimumPitch(format_.layout, format_.codedWidth) ||
        lock.length() < bytesNeeded(format_.layout, pitch, format_.codedHeight))
        return false;
    const std::uint8_t* top = lock.data();
    if (pitch < 0) top += static_cast<std::ptrdiff_t>(format_.codedHeight - 1) * -pitch;
    convertPicture(top, pitch, format_, visible);
    return true;
}

bool MediaReader::deliverSoundAs(int rate, int channels) {
    return hasSound_ && rate == soundRate_ && channels == keptChannels();
}

MediaReader::Next MediaReader::nextSound(std::vector<std::int16_t>& samples, double& time) {
    if (!hasSound_) return Next::finished;
    std::optional<SampleArrival> arrival = readSample(soundStream);
    if (!arrival) return Next::later;
    const DWORD flags = arrival->flags;
    if (FAILED(arrival->result) || (flags & MF_SOURCE_READERF_ERROR)) return Next::finished;
    if (!arrival->sample) return (flags & MF_SOURCE_READERF_ENDOFSTREAM) ? Next::finished : Next::later;
    time = seconds(arrival->stamp);

    ComPtr<IMFMediaBuffer> buffer;
    if (FAILED(arrival->sample->ConvertToContiguousBuffer(buffer.put()))) return Next::later;
    BufferLock lock(*buffer.get());
    if (!lock.locked()) return Next::later;
    const std::size_t frameBytes = static_cast<std::size_t>(soundChannels_) * sizeof(std::int16_t);
    const std::size_t frames = lock.length() / frameBytes;
    const int kept = keptChannels();
    samples.resize(frames * static_cast<std::size_t>(kept));
    // More than two channels: the first two are the front left and right, which carry what a pair of speakers can.
    for (std::size_t frame = 0; frame < frames; ++frame)
        std::memcpy(samples.data() + frame * kept, lock.data() + frame * frameBytes,
                    static_cast<std::size_t>(kept) * sizeof(std::int16_t));
    return Next::frame;
}

bool MediaReader::rewind() {
    held_.reset();
    // The source reader refuses to seek while a read is under way.
    if (requested_ && !settleRequest()) return false;

    PROPVARIANT position;
    PropVariantInit(&position);
    position.vt = VT_I8;
    position.hVal.QuadPart = 0;
    const HRESULT result = reader_->SetCurrentPosition(GUID_NULL, position);
    PropVariantClear(&position);
    if (FAILED(result)) return false;
    // The seek takes effect on the source reader's own thread. Wine's reader answers a read asked for before then
    // from where the stream was, its end, so the first play would be the last; a flush is carried out after the seek,
    // so its end is waited for. It discards nothing: the reader asks the source for samples only when they are read,
    // and none has been since the seek.
    if (FAILED(reader_->Flush(static_cast<DWORD>(MF_SOURCE_READER_ALL_STREAMS)))) return false;
    return arrivals_->flushed.wait(stopAsked_).has_value();
}

playback::ReaderOpener mediaReaderOpener() {
    return [](const std::string& path, playback::ShowingArea area,
              const playback::StopQuery& stopAsked) -> std::unique_ptr<playback::Reader> {
        return MediaReader::open(path, area, stopAsked);
    };
}

}  // namespace rt::mediafoundation

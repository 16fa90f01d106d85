#include "runtime/win32/picture_decoder.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <wincodec.h>

#include <cstdio>
#include <string>

#include "runtime/pictures/picture_colour.h"
#include "runtime/runtime_error.h"
#include "runtime/win32/com_ptr.h"

namespace rt::win32 {

namespace {

[[noreturn]] void invalidPicture(const char* step, HRESULT result) {
    char code[16];
    std::snprintf(code, sizeof code, "%08lx", static_cast<unsigned long>(result));
    throw RuntimeError(error::invalidPicture, RuntimeMessage::invalidPictureStepFailed, {step, code});
}

void check(HRESULT result, const char* step) {
    if (FAILED(result)) invalidPicture(step, result);
}

// The imaging component is COM. The window's thread has its apartment; a thread of the runtime's own,
// decoding pictures ahead of a window, joins the multithreaded one for the call.
class CallApartment {
public:
    CallApartment() : joined_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~CallApartment() {
        if (SUCCEEDED(joined_)) CoUninitialize();
    }
    CallApartment(const CallApartment&) = delete;
    CallApartment& operator=(const CallApartment&) = delete;

private:
    HRESULT joined_;
};

}  // namespace

Picture decodePicture(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) throw RuntimeError(error::invalidPicture, RuntimeMessage::invalidPictureNoData);
    const CallApartment apartment;
    // The first version of the factory is the one Windows 7 has without its platform update.
    ComPtr<IWICImagingFactory> factory;
    check(CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.put())),
          "opening the imaging component");
    ComPtr<IWICStream> stream;
    check(factory->CreateStream(stream.put()), "creating a stream");
    check(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())),
          "reading the picture");
    ComPtr<IWICBitmapDecoder> decoder;
    check(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.put()),
          "recognising the picture");
    ComPtr<IWICBitmapFrameDecode> frame;
    check(decoder->GetFrame(0, frame.put()), "decoding the picture");
    UINT width = 0, height = 0;
    check(frame->GetSize(&width, &height), "measuring the picture");
    if (width == 0 || height == 0 || width > 16384 || height > 16384) {
        throw RuntimeError(error::invalidPicture, RuntimeMessage::invalidPictureSize,
                           {std::to_string(width), std::to_string(height)});
    }
    auto image = std::make_shared<Image>(static_cast<int>(width), static_cast<int>(height));
    const UINT stride = width * 4, size = static_cast<UINT>(image->pixels.size() * 4);
    auto* pixels = reinterpret_cast<BYTE*>(image->pixels.data());
    WICPixelFormatGUID native{};
    check(frame->GetPixelFormat(&native), "reading the picture's format");
    if (IsEqualGUID(native, GUID_WICPixelFormat32bppCMYK)) {
        // A JPEG saved for print: its inks (0 for none, Adobe's inverted ones already turned round by
        // the JPEG decoder) go through the runtime's one rule for print colours, as on every system,
        // rather than through the format converter's own.
        check(frame->CopyPixels(nullptr, stride, size, pixels), "decoding the picture");
        for (int y = 0; y < image->height; ++y)
            rgbFromInkRow(reinterpret_cast<const std::uint8_t*>(image->row(y)), image->row(y), image->width);
        return image;
    }
    const bool withAlpha = formatCarriesTransparency(bytes);
    ComPtr<IWICFormatConverter> converter;
    check(factory->CreateFormatConverter(converter.put()), "converting the picture");
    // 32 bits a pixel, blue first: in memory that is the runtime's 0x00RRGGBB, or with straight
    // alpha 0xAARRGGBB, which the runtime's rule takes from there.
    check(converter->Initialize(frame.get(), withAlpha ? GUID_WICPixelFormat32bppBGRA : GUID_WICPixelFormat32bppBGR,
                                WICBitmapDitherTypeNone, nullptr, 0.0, WICBitmapPaletteTypeCustom),
          "converting the picture");
    check(converter->CopyPixels(nullptr, stride, size, pixels), "decoding the picture");
    if (withAlpha) {
        takeStraightAlpha(*image);
    } else {
        // The fourth byte of each pixel is undefined in this format; the runtime's is zero.
        for (std::uint32_t& pixel : image->pixels) pixel &= 0x00ffffffu;
    }
    return image;
}

}  // namespace rt::win32

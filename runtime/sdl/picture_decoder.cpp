#include "runtime/sdl/picture_decoder.h"

#include <SDL_image.h>

#include <memory>
#include <optional>

#include "runtime/pictures/picture_colour.h"
#include "runtime/runtime_error.h"
#include "runtime/sdl/png_picture.h"
#include "runtime/sdl/print_jpeg.h"
#include "runtime/sdl/surface.h"

namespace rt::sdl {

Picture decodePicture(std::span<const std::uint8_t> bytes) {
    if (formatCarriesTransparency(bytes)) {
        std::shared_ptr<Image> png = decodePng(bytes);
        takeStraightAlpha(*png);
        return png;
    }
    if (std::optional<Picture> print = decodePrintJpeg(bytes)) return *print;
    // SDL_image decodes without the video subsystem, so the headless backend's tests see the
    // same pixels the real program shows.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SurfacePtr decoded(source ? IMG_Load_RW(source, 1) : nullptr);
    if (!decoded) throw RuntimeError(error::invalidPicture, RuntimeMessage::invalidPictureBecause, {IMG_GetError()});
    // Converting straight into the picture's own pixels saves a whole intermediate copy, which at
    // start-up costs more in fresh memory than in arithmetic. Palette pictures go the long way.
    if (SDL_ISPIXELFORMAT_INDEXED(decoded->format->format)) {
        decoded.reset(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGB888, 0));
        if (!decoded)
            throw RuntimeError(error::invalidPicture, RuntimeMessage::invalidPictureBecause, {SDL_GetError()});
    }
    auto image = std::make_shared<Image>(decoded->w, decoded->h);
    if (SDL_ConvertPixels(decoded->w, decoded->h, decoded->format->format, decoded->pixels, decoded->pitch,
                          SDL_PIXELFORMAT_RGB888, image->pixels.data(), decoded->w * 4) != 0) {
        throw RuntimeError(error::invalidPicture, RuntimeMessage::invalidPictureBecause, {SDL_GetError()});
    }
    return image;
}

}  // namespace rt::sdl

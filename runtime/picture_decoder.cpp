#include <SDL_image.h>

#include <memory>

#include "runtime/picture.h"
#include "runtime/runtime_error.h"

namespace rt {

namespace {
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
}  // namespace

Picture decodePicture(std::span<const std::uint8_t> bytes) {
    // SDL_image decodes without the video subsystem, so the headless backend's tests see the
    // same pixels the real program shows.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SurfacePtr decoded(source ? IMG_Load_RW(source, 1) : nullptr);
    if (!decoded) throw RuntimeError(481, std::string("Invalid picture: ") + IMG_GetError());
    SurfacePtr converted(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGB888, 0));
    if (!converted) throw RuntimeError(481, std::string("Invalid picture: ") + SDL_GetError());

    auto image = std::make_shared<Image>(converted->w, converted->h);
    for (int y = 0; y < converted->h; ++y) {
        const auto* sourceRow = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(converted->pixels) +
                                                                       static_cast<std::size_t>(y) * converted->pitch);
        std::copy(sourceRow, sourceRow + converted->w, image->row(y));
    }
    return image;
}

}  // namespace rt

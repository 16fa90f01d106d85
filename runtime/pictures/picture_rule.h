#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "runtime/geometry.h"
#include "runtime/language.h"
#include "runtime/pictures/picture.h"
#include "runtime/pictures/picture_header.h"
#include "runtime/runtime_error.h"

namespace rt {

// One rule for every picture either program shows, decided from the header before any decoder runs:
// a JPEG, PNG or BMP of a form both systems' decoders read, declaring a size no larger than the place
// it is for. Whoever asks for a picture says how large its place is; a picture may be smaller (the
// menu says so in its own words) but one that declares more is refused before a pixel is allocated.

// Bytes to decode and the largest size their place takes.
struct PictureRequest {
    std::span<const std::uint8_t> bytes;
    PixelSize largest;
};

// Why the header refuses the bytes, in `language`.
std::string pictureRefusalText(Language language, const PictureRefusal& refusal);

// The header, when the bytes are of a picture either program shows and its declared size is neither
// zero nor larger than `largest`. Throws RuntimeError (invalidPicture) saying why not.
PictureHeader checkedPictureHeader(const PictureRequest& request);

// The picture, decoded by `decode` once the header has passed; refused too when the decoder made a
// picture of another size than the header declared.
Picture decodeByRule(const PictureRequest& request,
                     const std::function<Picture(std::span<const std::uint8_t>)>& decode);

}  // namespace rt

#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/geometry.h"
#include "runtime/pictures/image.h"

namespace rt {

// Sets text into images: the one thing the runtime's own dialogs need from fonts. The core draws
// against this, and the platform's font machinery implements it (runtime/freetype); tests use a
// renderer that needs no font at all.
//
// Text is set without kerning, so a string is as wide as its characters' advances added up; line
// wrapping measures character by character and relies on that.
class TextRenderer {
public:
    virtual ~TextRenderer() = default;

    // The distance from one line's top to the next one's, in pixels.
    virtual int lineHeight() const = 0;
    // How far the pen moves past `character`, in pixels.
    virtual int advance(char32_t character) const = 0;
    // Draws one line of UTF-8 text with its line box's top-left corner at `topLeft`, blending
    // `colour` over what is already there, clipped to `clip` and to `target`.
    virtual void draw(Image& target, std::string_view utf8, PixelPoint topLeft, std::uint32_t colour,
                      const PixelRect& clip) const = 0;
};

// How wide `utf8` is when set in one line.
int measure(const TextRenderer& renderer, std::string_view utf8);

}  // namespace rt

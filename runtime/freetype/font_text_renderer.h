#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "runtime/freetype/font_choice.h"
#include "runtime/freetype/font_handles.h"
#include "runtime/text/box_text_renderer.h"
#include "runtime/text/text_renderer.h"

namespace rt::freetype {

// Sets text in the desktop's fonts, found through fontconfig and drawn by FreeType with grey
// anti-aliasing. Nothing is looked up until the first text is measured, so a program that never
// shows a dialog pays nothing for fonts at start-up. When the desktop has no font at all, text is
// set as the font-free boxes of BoxTextRenderer, so a dialog still shows its shape and button.
// The error box's text size in pixels at 96 dots per inch.
inline constexpr int errorBoxTextPixels = 14;

class FontTextRenderer final : public TextRenderer {
public:
    explicit FontTextRenderer(int pixelSize = errorBoxTextPixels) : pixelSize_(pixelSize) {}

    int lineHeight() const override;
    int advance(char32_t character) const override;
    void draw(Image& target, std::string_view utf8, PixelPoint topLeft, std::uint32_t colour,
              const PixelRect& clip) const override;

private:
    // A character's coverage mask and where it sits relative to the pen on the baseline.
    struct Glyph {
        int advance = 0;
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> coverage;
    };
    struct Fonts {
        FontChoice choice;
        FtLibraryPtr library;
        std::map<FontFile, FtFacePtr> faces;
        FT_Face preferred = nullptr;
        int ascent = 0;
        int lineHeight = 0;
    };

    // The fonts, loaded on first use; null when the desktop has none.
    Fonts* fonts() const;
    FT_Face face(Fonts& fonts, const FontFile& file) const;
    const Glyph& glyph(char32_t character) const;

    int pixelSize_;
    BoxTextRenderer fallback_;
    mutable bool loaded_ = false;
    mutable std::optional<Fonts> fonts_;
    mutable std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace rt::freetype

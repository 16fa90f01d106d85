#include "runtime/freetype/font_text_renderer.h"

#include <algorithm>

#include "runtime/text/utf8.h"

namespace rt::freetype {

namespace {

// 26.6 fixed point, as FreeType measures, to whole pixels, rounding up so nothing is cut off.
int ceilPixels(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }

std::uint32_t blend(std::uint32_t under, std::uint32_t over, unsigned coverage) {
    std::uint32_t result = 0;
    for (int shift : {0, 8, 16}) {
        const unsigned a = (under >> shift) & 0xFF, b = (over >> shift) & 0xFF;
        result |= ((a * (255 - coverage) + b * coverage + 127) / 255) << shift;
    }
    return result;
}

// Control characters such as tabs take the room of a blank rather than drawing a missing glyph.
char32_t printable(char32_t character) { return character < 0x20 ? U' ' : character; }

}  // namespace

FontTextRenderer::Fonts* FontTextRenderer::fonts() const {
    if (loaded_) return fonts_ ? &*fonts_ : nullptr;
    loaded_ = true;
    std::optional<FontChoice> choice = FontChoice::load();
    if (!choice) return nullptr;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return nullptr;
    Fonts loaded{.choice = std::move(*choice), .library = FtLibraryPtr(library)};
    loaded.preferred = face(loaded, loaded.choice.preferred());
    if (!loaded.preferred) return nullptr;
    const FT_Size_Metrics& metrics = loaded.preferred->size->metrics;
    loaded.ascent = ceilPixels(metrics.ascender);
    // A little leading keeps Chinese glyphs, which fill their whole em, off the next line.
    loaded.lineHeight = loaded.ascent + ceilPixels(-metrics.descender) + 2;
    fonts_.emplace(std::move(loaded));
    return &*fonts_;
}

FT_Face FontTextRenderer::face(Fonts& fonts, const FontFile& file) const {
    auto found = fonts.faces.find(file);
    if (found != fonts.faces.end()) return found->second.get();
    FT_Face opened = nullptr;
    if (FT_New_Face(fonts.library.get(), file.path.c_str(), file.index, &opened) != 0) opened = nullptr;
    FtFacePtr owned(opened);
    if (owned && FT_Set_Pixel_Sizes(owned.get(), 0, static_cast<FT_UInt>(pixelSize_)) != 0) owned.reset();
    // A file that cannot be opened is remembered as such, so it is tried once.
    return fonts.faces.emplace(file, std::move(owned)).first->second.get();
}

const FontTextRenderer::Glyph& FontTextRenderer::glyph(char32_t character) const {
    auto found = glyphs_.find(character);
    if (found != glyphs_.end()) return found->second;
    Glyph made;
    Fonts& loaded = *fonts_;
    FT_Face chosen = loaded.preferred;
    if (FT_Get_Char_Index(chosen, character) == 0) {
        // The preferred font lacks it: take the best one that has it. With none, the preferred
        // font's missing-glyph box shows that a character is there.
        if (std::optional<FontFile> covering = loaded.choice.coveringFont(character)) {
            if (FT_Face other = face(loaded, *covering)) chosen = other;
        }
    }
    if (FT_Load_Char(chosen, character, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
        const FT_GlyphSlot slot = chosen->glyph;
        made.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        made.left = slot->bitmap_left;
        made.top = slot->bitmap_top;
        if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            made.width = static_cast<int>(slot->bitmap.width);
            made.height = static_cast<int>(slot->bitmap.rows);
            made.coverage.resize(static_cast<std::size_t>(made.width) * made.height);
            for (int row = 0; row < made.height; ++row) {
                const unsigned char* from = slot->bitmap.buffer + static_cast<std::ptrdiff_t>(row) * slot->bitmap.pitch;
                std::copy_n(from, made.width, made.coverage.begin() + static_cast<std::ptrdiff_t>(row) * made.width);
            }
        }
    }
    return glyphs_.emplace(character, std::move(made)).first->second;
}

int FontTextRenderer::lineHeight() const {
    const Fonts* loaded = fonts();
    return loaded ? loaded->lineHeight : fallback_.lineHeight();
}

int FontTextRenderer::advance(char32_t character) const {
    if (!fonts()) return fallback_.advance(character);
    return glyph(printable(character)).advance;
}

void FontTextRenderer::draw(Image& target, std::string_view utf8, PixelPoint topLeft, std::uint32_t colour,
                            const PixelRect& clip) const {
    const Fonts* loaded = fonts();
    if (!loaded) {
        fallback_.draw(target, utf8, topLeft, colour, clip);
        return;
    }
    const PixelRect area = clip.intersect({0, 0, target.width, target.height});
    int penX = topLeft.x;
    const int baseline = topLeft.y + loaded->ascent;
    for (const CodePoint& character : decodeUtf8(utf8)) {
        const Glyph& shape = glyph(printable(character.value));
        for (int row = 0; row < shape.height; ++row) {
            const int y = baseline - shape.top + row;
            for (int column = 0; column < shape.width; ++column) {
                const int x = penX + shape.left + column;
                const unsigned coverage = shape.coverage[static_cast<std::size_t>(row) * shape.width + column];
                if (coverage == 0 || !area.contains({x, y})) continue;
                std::uint32_t& pixel = target.row(y)[x];
                pixel = blend(pixel, colour, coverage);
            }
        }
        penX += shape.advance;
    }
}

}  // namespace rt::freetype

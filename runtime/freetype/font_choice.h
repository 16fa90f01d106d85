#pragma once

#include <optional>
#include <string>

#include "runtime/freetype/font_handles.h"

namespace rt::freetype {

// One face in a font file; collections such as .ttc files hold several.
struct FontFile {
    std::string path;
    int index = 0;
    bool operator<(const FontFile& other) const { return path != other.path ? path < other.path : index < other.index; }
};

// The desktop's own fonts for interface text, best first, as fontconfig ranks them for
// "sans-serif": the first that has a character's glyph sets that character, so Latin and Chinese
// in one line each come from a font that covers them.
class FontChoice {
public:
    // Nothing when fontconfig cannot be set up or knows no scalable font at all.
    static std::optional<FontChoice> load();

    FontFile preferred() const;
    // The best-ranked font with a glyph for `character`, or nothing when no font has one.
    std::optional<FontFile> coveringFont(char32_t character) const;

private:
    FontChoice(FcConfigPtr config, FcFontSetPtr fonts) : config_(std::move(config)), fonts_(std::move(fonts)) {}
    static std::optional<FontFile> fileOf(FcPattern* font);

    FcConfigPtr config_;
    FcFontSetPtr fonts_;
};

}  // namespace rt::freetype

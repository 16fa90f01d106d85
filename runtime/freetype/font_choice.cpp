#include "runtime/freetype/font_choice.h"

namespace rt::freetype {

std::optional<FontChoice> FontChoice::load() {
    FcConfigPtr config(FcInitLoadConfigAndFonts());
    if (!config) return std::nullopt;
    FcPatternPtr wanted(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif")));
    if (!wanted) return std::nullopt;
    // Bitmap-only faces come in a few sizes and would set the text too small or too large.
    FcPatternAddBool(wanted.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config.get(), wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    // Trimming drops the fonts that would add no character to those ranked above them.
    FcFontSetPtr fonts(FcFontSort(config.get(), wanted.get(), FcTrue, nullptr, &result));
    if (!fonts || fonts->nfont == 0) return std::nullopt;
    FontChoice choice(std::move(config), std::move(fonts));
    if (!fileOf(choice.fonts_->fonts[0])) return std::nullopt;
    return choice;
}

std::optional<FontFile> FontChoice::fileOf(FcPattern* font) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch || !path) return std::nullopt;
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    return FontFile{reinterpret_cast<const char*>(path), index};
}

FontFile FontChoice::preferred() const { return *fileOf(fonts_->fonts[0]); }

std::optional<FontFile> FontChoice::coveringFont(char32_t character) const {
    for (int i = 0; i < fonts_->nfont; ++i) {
        FcCharSet* characters = nullptr;
        if (FcPatternGetCharSet(fonts_->fonts[i], FC_CHARSET, 0, &characters) != FcResultMatch) continue;
        if (FcCharSetHasChar(characters, character)) {
            if (std::optional<FontFile> file = fileOf(fonts_->fonts[i])) return file;
        }
    }
    return std::nullopt;
}

}  // namespace rt::freetype

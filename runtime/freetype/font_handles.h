#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace rt::freetype {

// Owning handles for the fontconfig and FreeType objects the text renderer keeps.
struct FcConfigRelease {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct FcPatternRelease {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FcFontSetRelease {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
struct FtLibraryRelease {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FtFaceRelease {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

using FcConfigPtr = std::unique_ptr<FcConfig, FcConfigRelease>;
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternRelease>;
using FcFontSetPtr = std::unique_ptr<FcFontSet, FcFontSetRelease>;
using FtLibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, FtLibraryRelease>;
using FtFacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FtFaceRelease>;

}  // namespace rt::freetype

#pragma once

namespace textrule {

// One rule for the characters that make text read other than as its bytes say, held by the kit
// when it prints a name or a text from a disc and by both programs and the kit when they judge a web
// address.

// Characters that drive a terminal or reorder or break the text around them: the C0 controls, DEL,
// the C1 controls (U+0080 to U+009F), the bidirectional embeddings, overrides and isolates (U+202A
// to U+202E, U+2066 to U+2069), and the line and paragraph separators (U+2028, U+2029). A name
// holding U+202E shows its end reversed, so "gpj.exe" can read as "exe.jpg".
bool isControl(char32_t character);

// Blanks other than the ASCII space, which show as a gap or as nothing: the no-break space, the
// Ogham space mark, the spaces of U+2000 to U+200A, the zero-width space and joiners (U+200B to
// U+200D), the narrow no-break space, the medium mathematical space, the word joiner, the
// ideographic space and the zero-width no-break space (U+FEFF). An address holding one looks like
// another address.
bool isNonAsciiBlank(char32_t character);

}  // namespace textrule

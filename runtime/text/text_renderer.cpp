#include "runtime/text/text_renderer.h"

#include "runtime/text/utf8.h"

namespace rt {

int measure(const TextRenderer& renderer, std::string_view utf8) {
    int width = 0;
    for (const CodePoint& character : decodeUtf8(utf8)) width += renderer.advance(character.value);
    return width;
}

}  // namespace rt

#include "runtime/text/box_text_renderer.h"

#include "runtime/pictures/canvas.h"
#include "runtime/text/utf8.h"

namespace rt {

namespace {
bool isBlank(char32_t character) { return character == U' ' || character == U'\t'; }
}  // namespace

int BoxTextRenderer::advance(char32_t) const { return cellWidth_; }

void BoxTextRenderer::draw(Image& target, std::string_view utf8, PixelPoint topLeft, std::uint32_t colour,
                           const PixelRect& clip) const {
    int x = topLeft.x;
    for (const CodePoint& character : decodeUtf8(utf8)) {
        if (!isBlank(character.value)) {
            outlineRect(target, {x + 1, topLeft.y + 2, cellWidth_ - 2, cellHeight_ - 4}, colour, clip);
        }
        x += advance(character.value);
    }
}

}  // namespace rt

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/text/text_renderer.h"

namespace rt {

// Breaks text into lines no wider than `width` pixels. Each line end in the text ends a line, so
// an empty line stays. A line breaks at its last blank that fits, and the blanks at the break are
// dropped; a run without blanks that does not fit on a line of its own, such as a long path or
// Chinese text, breaks between any two characters. A line holds at least one character even when
// that one is wider than `width`, so wrapping always ends.
std::vector<std::string> wrapText(std::string_view text, int width, const TextRenderer& renderer);

}  // namespace rt

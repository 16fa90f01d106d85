// Feeds arbitrary bytes to the picture header reader and the rule on top of it, which see every
// picture of a publisher's menu file before any decoder does: whatever the bytes, they read only
// within them, and a header they pass declares a size within the place asked for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "runtime/pictures/picture_header.h"
#include "runtime/pictures/picture_rule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the input's size, so that the sanitizer sees a read one byte past it.
    const std::vector<std::uint8_t> bytes(data, data + size);
    const rt::PictureHeaderReading reading = rt::readPictureHeader(bytes);
    if (!reading.header && reading.refusal.kind != rt::PictureRefusal::Kind::notAPicture &&
        reading.refusal.format.empty())
        std::abort();  // every refusal of a recognised format names it
    try {
        const rt::PictureHeader header = rt::checkedPictureHeader({bytes, {1596, 1198}});
        if (header.width == 0 || header.height == 0 || header.width > 1596 || header.height > 1198) std::abort();
    } catch (const rt::RuntimeError& e) {
        if (e.number() != rt::error::invalidPicture || e.text(rt::Language::simplifiedChinese).empty()) std::abort();
    }
    return 0;
}

#include "runtime/posix/legacy_code_page.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace rt::posix {

namespace {

struct IconvCloser {
    void operator()(iconv_t* handle) const {
        iconv_close(*handle);
        delete handle;
    }
};

}  // namespace

const char* legacyCodePage() { return DISCMENU_LEGACY_CODE_PAGE; }

std::optional<std::string> legacyToUtf8(std::string_view bytes) {
    const iconv_t opened = iconv_open("UTF-8", legacyCodePage());
    if (opened == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    const std::unique_ptr<iconv_t, IconvCloser> converter(new iconv_t(opened));

    std::string input(bytes);
    std::string output;
    char* in = input.data();
    std::size_t inLeft = input.size();
    // The second round, with no input, ends a sequence the input cut off: that is no text either.
    for (bool flushing = false;;) {
        const std::size_t used = output.size();
        output.resize(used + input.size() * 4 + 16);
        char* out = output.data() + used;
        std::size_t outLeft = output.size() - used;
        const std::size_t result = flushing ? iconv(*converter, nullptr, nullptr, &out, &outLeft)
                                            : iconv(*converter, &in, &inLeft, &out, &outLeft);
        output.resize(output.size() - outLeft);
        if (result == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) continue;
            return std::nullopt;
        }
        if (flushing) break;
        flushing = true;
    }
    return output;
}

}  // namespace rt::posix

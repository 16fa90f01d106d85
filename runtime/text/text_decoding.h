#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/text/byte_source.h"

namespace rt {

// Passes its source's bytes on unchanged, unless they begin with a UTF-16 byte order mark
// (FF FE little-endian, FE FF big-endian): then the mark is dropped and the rest is given as
// UTF-8. A NUL character stays a NUL byte, so the item scanner still sees and refuses it. Damaged
// UTF-16 (a lone surrogate, half a code unit at the end) becomes the byte FF, which is not UTF-8,
// so that an item holding it can be refused rather than read as something else.
class Utf16Decoder final : public ByteSource {
public:
    explicit Utf16Decoder(ByteSource& source) : source_(source) {}
    std::size_t read(char* buffer, std::size_t size) override;
    // Whether the source began with a UTF-16 byte order mark; known once the first read is done.
    bool decodesUtf16() const { return mode_ == Mode::littleEndian || mode_ == Mode::bigEndian; }

private:
    enum class Mode { undecided, passThrough, littleEndian, bigEndian };

    // Reads from the source until `count` bytes wait in `raw_`, or it ends.
    bool fill(std::size_t count);
    // Turns the code units waiting in `raw_` into UTF-8 in `decoded_`.
    void decodeWaiting();
    std::uint16_t unitAt(std::size_t offset) const;

    ByteSource& source_;
    Mode mode_ = Mode::undecided;
    std::string raw_;      // bytes from the source not yet passed on or decoded
    std::string decoded_;  // UTF-8 not yet handed out
    std::size_t handedOut_ = 0;
    bool ended_ = false;
};

}  // namespace rt

#include "runtime/text/text_decoding.h"

#include <algorithm>

#include "runtime/text/utf8.h"

namespace rt {

namespace {

// Enough code units for one read of the item scanner, which asks in chunks of this order.
constexpr std::size_t rawChunk = 4096;

// Stands in the decoded text where the UTF-16 was damaged. It is a byte that never occurs in UTF-8,
// so an item holding it is told apart from one that merely holds a replacement character.
constexpr char damagedText = '\xFF';

bool isHighSurrogate(std::uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(std::uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

bool Utf16Decoder::fill(std::size_t count) {
    while (raw_.size() < count && !ended_) {
        const std::size_t before = raw_.size();
        raw_.resize(before + rawChunk);
        const std::size_t got = source_.read(raw_.data() + before, rawChunk);
        raw_.resize(before + got);
        if (got == 0) ended_ = true;
    }
    return raw_.size() >= count;
}

std::uint16_t Utf16Decoder::unitAt(std::size_t offset) const {
    const auto first = static_cast<unsigned char>(raw_[offset]);
    const auto second = static_cast<unsigned char>(raw_[offset + 1]);
    return mode_ == Mode::littleEndian ? static_cast<std::uint16_t>(first | second << 8)
                                       : static_cast<std::uint16_t>(first << 8 | second);
}

void Utf16Decoder::decodeWaiting() {
    std::size_t offset = 0;
    while (raw_.size() - offset >= 2) {
        const std::uint16_t unit = unitAt(offset);
        if (isHighSurrogate(unit)) {
            // The pair may be split across reads; wait for its second half unless the input ended.
            if (raw_.size() - offset < 4) {
                if (!ended_) break;
                decoded_.push_back(damagedText);
                offset += 2;
                continue;
            }
            const std::uint16_t low = unitAt(offset + 2);
            if (isLowSurrogate(low)) {
                appendUtf8(decoded_, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                offset += 4;
                continue;
            }
            decoded_.push_back(damagedText);
        } else if (isLowSurrogate(unit)) {
            decoded_.push_back(damagedText);
        } else {
            appendUtf8(decoded_, unit);
        }
        offset += 2;
    }
    raw_.erase(0, offset);
}

std::size_t Utf16Decoder::read(char* buffer, std::size_t size) {
    if (mode_ == Mode::undecided) {
        // Each byte is asked for only once the one before may begin a mark, as the item scanner
        // does, so a one-byte line in a pipe is never waited on for a second byte.
        const bool maybeMark = fill(1) && (raw_[0] == '\xFF' || raw_[0] == '\xFE') && fill(2);
        if (maybeMark && raw_[0] == '\xFF' && raw_[1] == '\xFE') {
            mode_ = Mode::littleEndian;
        } else if (maybeMark && raw_[0] == '\xFE' && raw_[1] == '\xFF') {
            mode_ = Mode::bigEndian;
        } else {
            mode_ = Mode::passThrough;
        }
        if (mode_ != Mode::passThrough) raw_.erase(0, 2);
    }
    if (mode_ == Mode::passThrough) {
        if (raw_.empty()) return source_.read(buffer, size);
        const std::size_t n = std::min(size, raw_.size());
        std::copy_n(raw_.data(), n, buffer);
        raw_.erase(0, n);
        return n;
    }
    while (handedOut_ == decoded_.size()) {
        decoded_.clear();
        handedOut_ = 0;
        if (ended_ && raw_.size() < 2) {
            if (raw_.empty()) return 0;
            // Half a code unit at the very end.
            raw_.clear();
            decoded_.push_back(damagedText);
            break;
        }
        fill(raw_.size() + 2);
        decodeWaiting();
    }
    const std::size_t n = std::min(size, decoded_.size() - handedOut_);
    std::copy_n(decoded_.data() + handedOut_, n, buffer);
    handedOut_ += n;
    return n;
}

}  // namespace rt

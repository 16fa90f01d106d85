#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace rt {

// Where an ItemScanner takes its bytes from. read() fills at most `size` bytes of `buffer` and
// returns how many it gave; 0 means the input has ended. It may give fewer than asked for without
// having ended, as a pipe does, and the reader only asks again when it needs more.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

// Bytes already in memory, given in order; they must outlive the source.
class StringSource final : public ByteSource {
public:
    explicit StringSource(std::string_view text) : rest_(text) {}
    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min(size, rest_.size());
        std::copy_n(rest_.data(), n, buffer);
        rest_.remove_prefix(n);
        return n;
    }

private:
    std::string_view rest_;
};

}  // namespace rt

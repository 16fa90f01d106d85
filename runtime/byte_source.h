#pragma once

#include <cstddef>

namespace rt {

// Where an ItemReader takes its bytes from. read() fills at most `size` bytes of `buffer` and
// returns how many it gave; 0 means the input has ended. It may give fewer than asked for without
// having ended, as a pipe does, and the reader only asks again when it needs more.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

}  // namespace rt

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace rt::ffmpeg {

// How many bytes from the start of a file aviSaysInterleaved looks at.
constexpr std::size_t aviHeaderPeekSize = 48;

// Whether the file's first bytes are an AVI file's main header saying that its streams are interleaved, so that
// reading it from front to back gives each stream its packets in time without the index at the file's end. False
// for anything else, including an AVI file that does not say so or a header cut short.
bool aviSaysInterleaved(std::span<const std::uint8_t> head);

}  // namespace rt::ffmpeg

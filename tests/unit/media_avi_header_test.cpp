#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/ffmpeg/avi_header.h"

namespace {

using rt::ffmpeg::aviSaysInterleaved;

// The first 48 bytes of an AVI file as FFmpeg writes it, with the main header's flags at byte 44.
std::vector<std::uint8_t> aviStart(std::uint32_t flags) {
    std::string text = std::string("RIFF") + std::string(4, '\x10') + "AVI LIST" + std::string(4, '\x10') + "hdrlavih" +
                       std::string(4, '\x38') + std::string(12, '\0');
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(flags >> (8 * i)));
    return bytes;
}

struct HeaderCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool interleaved;
};

class AviHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(AviHeader, SaysInterleavedOnlyForAnAviMainHeaderWithTheFlag) {
    EXPECT_EQ(aviSaysInterleaved(GetParam().bytes), GetParam().interleaved);
}

std::vector<std::uint8_t> changed(std::vector<std::uint8_t> bytes, std::size_t at, char to) {
    bytes[at] = static_cast<std::uint8_t>(to);
    return bytes;
}

std::vector<std::uint8_t> cutShort(std::vector<std::uint8_t> bytes) {
    bytes.pop_back();
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(Cases, AviHeader,
                         ::testing::Values(HeaderCase{"FfmpegFlags", aviStart(0x910), true},
                                           HeaderCase{"OnlyInterleaved", aviStart(0x100), true},
                                           HeaderCase{"IndexButNotInterleaved", aviStart(0x810), false},
                                           HeaderCase{"CutShort", cutShort(aviStart(0x910)), false},
                                           HeaderCase{"Wave", changed(aviStart(0x910), 8, 'W'), false},
                                           HeaderCase{"NoMainHeader", changed(aviStart(0x910), 24, 'x'), false},
                                           HeaderCase{"Empty", {}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

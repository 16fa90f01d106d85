#include "kit/windows_media.h"

#include <algorithm>
#include <array>

namespace kit {

namespace {

// What Windows 7 ships (its Media Foundation and DirectShow decoders) and every later Windows
// still ships. Left out on purpose: MPEG-2 video, which Windows 8 and 8.1 ship without; HEVC, VP8,
// VP9, AV1, Theora, Vorbis, Opus, FLAC, ALAC and Matroska, WebM, Ogg and FLV files, which need
// software Windows 7 does not have.
constexpr std::array containers{
    "avi", "mov,mp4,m4a,3gp,3g2,mj2", "asf", "mpeg", "mpegts", "wav", "mp3", "aac",
};

constexpr std::array codecs{
    // pictures
    "h264",
    "mpeg4",
    "msmpeg4v3",
    "mpeg1video",
    "wmv1",
    "wmv2",
    "wmv3",
    "vc1",
    "mjpeg",
    "dvvideo",
    // sound
    "aac",
    "mp3",
    "mp2",
    "mp1",
    "ac3",
    "wmav1",
    "wmav2",
    "wmapro",
    "wmalossless",
    "pcm_u8",
    "pcm_s16le",
    "pcm_s24le",
    "pcm_s32le",
    "pcm_f32le",
    "pcm_alaw",
    "pcm_mulaw",
    "adpcm_ms",
    "adpcm_ima_wav",
};

bool listed(const auto& table, std::string_view name) {
    return std::ranges::any_of(table, [&](std::string_view entry) { return entry == name; });
}

}  // namespace

bool windowsReadsContainer(std::string_view demuxer) { return listed(containers, demuxer); }

bool windowsDecodes(std::string_view codec) { return listed(codecs, codec); }

}  // namespace kit

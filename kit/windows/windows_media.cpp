#include "kit/windows/windows_media.h"

#include <algorithm>
#include <array>

namespace kit {

namespace {

using Verdict = WindowsSupport::Verdict;

struct Entry {
    std::string_view name;
    WindowsSupport support;
};

// The source reader hands a file named .avi to Media Foundation's AVI source (Windows 7 on),
// chosen by the name's ending. Whether the source resolver then tries its other readers on
// content the AVI source refuses is not documented for the source reader, so other containers
// named velk.avi are not verified; those Media Foundation has no reader for on Windows 7 fail
// (Matroska, WebM, Ogg, FLV, MPEG program and transport streams).
constexpr KitMessage notAviContent = KitMessage::introNotAviContent;

constexpr std::array containers{
    Entry{"avi", {Verdict::plays, {}}},
    Entry{"wav", {Verdict::unverified, KitMessage::waveNamedAviNotVerified}},
    Entry{"mov,mp4,m4a,3gp,3g2,mj2", {Verdict::unverified, notAviContent}},
    Entry{"asf", {Verdict::unverified, notAviContent}},
    Entry{"mp3", {Verdict::unverified, notAviContent}},
    Entry{"aac", {Verdict::unverified, notAviContent}},
};

// Microsoft's list of Media Foundation's decoders, kept to those on every Windows from 7 on.
// Windows 7 also ships decoders the list leaves out (MPEG-2 video and sound, Dolby AC-3), but not
// in every edition nor in every later Windows, so they fail here with the formats the list lacks.
constexpr std::array codecs{
    // pictures
    Entry{"h264", {Verdict::plays, {}}},
    Entry{"mpeg4", {Verdict::plays, {}}},
    Entry{"wmv3", {Verdict::plays, {}}},
    Entry{"vc1", {Verdict::plays, {}}},
    Entry{"mjpeg", {Verdict::plays, {}}},
    Entry{"dvvideo", {Verdict::plays, {}}},
    Entry{"msmpeg4v1", {Verdict::unverified, KitMessage::msmpeg4v1v2NotVerified}},
    Entry{"msmpeg4v2", {Verdict::unverified, KitMessage::msmpeg4v1v2NotVerified}},
    Entry{"msmpeg4v3", {Verdict::unverified, KitMessage::msmpeg4v3NotVerified}},
    Entry{"wmv1", {Verdict::unverified, KitMessage::wmv7NotVerified}},
    Entry{"wmv2", {Verdict::unverified, KitMessage::wmv8NotVerified}},
    Entry{"h263", {Verdict::fails, KitMessage::h263FromWindows8}},
    // sound: the AVI source gives PCM as it is; the ACM codecs are those Media Foundation wraps
    Entry{"pcm_s16le", {Verdict::plays, {}}},
    Entry{"pcm_u8", {Verdict::plays, {}}},
    Entry{"pcm_mulaw", {Verdict::plays, {}}},
    Entry{"adpcm_ms", {Verdict::plays, {}}},
    Entry{"gsm_ms", {Verdict::plays, {}}},
    Entry{"aac", {Verdict::plays, {}}},
    Entry{"mp3", {Verdict::plays, {}}},
    Entry{"wmav2", {Verdict::plays, {}}},
    Entry{"wmapro", {Verdict::plays, {}}},
    Entry{"wmalossless", {Verdict::plays, {}}},
    Entry{"wmav1", {Verdict::unverified, KitMessage::wma1NotVerified}},
    Entry{"pcm_s24le", {Verdict::unverified, KitMessage::deepPcmNotVerified}},
    Entry{"pcm_s32le", {Verdict::unverified, KitMessage::deepPcmNotVerified}},
    Entry{"pcm_f32le", {Verdict::unverified, KitMessage::floatPcmNotVerified}},
    Entry{"adpcm_ima_wav", {Verdict::unverified, KitMessage::imaAdpcmNotListed}},
};

WindowsSupport lookUp(const auto& table, std::string_view name, std::optional<KitMessage> otherwise) {
    const auto found = std::ranges::find(table, name, &Entry::name);
    return found == table.end() ? WindowsSupport{Verdict::fails, otherwise} : found->support;
}

}  // namespace

WindowsSupport windowsOpensIntro(std::string_view demuxer) { return lookUp(containers, demuxer, {}); }

WindowsSupport windowsDecodes(std::string_view codec) {
    return lookUp(codecs, codec, KitMessage::windowsDoesNotDecode);
}

}  // namespace kit

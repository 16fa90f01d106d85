// The Windows player is Media Foundation's source reader alone, and the intro is always named
// velk.avi: the kit passes only what Microsoft documents for it on every Windows from 7 on.
#include "kit/windows/windows_media.h"

#include <gtest/gtest.h>

#include "kit/messages/kit_messages.h"

namespace kit_test {
namespace {

using Verdict = kit::WindowsSupport::Verdict;

TEST(WindowsMedia, PassesOnlyWhatMediaFoundationDocuments) {
    struct Expected {
        const char* name;
        Verdict verdict;
    };
    const Expected containers[] = {
        {"avi", Verdict::plays},
        {"mov,mp4,m4a,3gp,3g2,mj2", Verdict::unverified},  // MP4 content named .avi goes to the AVI source
        {"asf", Verdict::unverified},
        {"matroska,webm", Verdict::fails},
        {"mpegts", Verdict::fails},
    };
    for (const Expected& c : containers) EXPECT_EQ(kit::windowsOpensIntro(c.name).verdict, c.verdict) << c.name;
    const Expected codecs[] = {
        {"h264", Verdict::plays},      {"mpeg4", Verdict::plays},      {"mjpeg", Verdict::plays},
        {"pcm_s16le", Verdict::plays}, {"wmav2", Verdict::plays},      {"msmpeg4v3", Verdict::unverified},
        {"wmv2", Verdict::unverified}, {"mpeg1video", Verdict::fails}, {"mpeg2video", Verdict::fails},
        {"ac3", Verdict::fails},       {"mp2", Verdict::fails},        {"vp9", Verdict::fails},
    };
    for (const Expected& c : codecs) {
        const kit::WindowsSupport support = kit::windowsDecodes(c.name);
        EXPECT_EQ(support.verdict, c.verdict) << c.name;
        if (c.verdict == Verdict::unverified) {
            ASSERT_TRUE(support.why.has_value()) << c.name;
            EXPECT_NE(kit::kitText(rt::Language::english, *support.why).find("verified"), std::string::npos) << c.name;
        }
    }
}

}  // namespace
}  // namespace kit_test

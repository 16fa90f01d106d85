#include "kit/checks/intro_check.h"

#include <cstdio>
#include <filesystem>

#include "kit/checks/media_probe.h"
#include "kit/windows/windows_media.h"
#include "runtime/ffmpeg/media_source.h"

namespace kit {

namespace {

constexpr const char* introName = "velk.avi";

// The part of the intro window the picture is shown in; a larger picture is scaled down to fit.
constexpr int videoAreaWidth = 793;
constexpr int videoAreaHeight = 582;

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", value);
    return text;
}

std::string describe(const StreamFacts& stream) {
    std::string text = stream.codec;
    if (!stream.codecTitle.empty() && stream.codecTitle != stream.codec) text += " (" + stream.codecTitle + ")";
    if (stream.kind == StreamFacts::Kind::video) {
        text += ", " + std::to_string(stream.width) + "x" + std::to_string(stream.height);
    }
    return text;
}

// What is known of a format Windows does not simply play, in the report's language.
std::string whatIsKnown(const WindowsSupport& support, const Report& report) {
    return support.why ? report.say(*support.why) : std::string();
}

void checkStream(const DiscFolder& disc, const StreamFacts& stream, Report& report) {
    const std::string kind = report.say(stream.kind == StreamFacts::Kind::video ? KitMessage::topicIntroPicture
                                                                                : KitMessage::topicIntroSound);
    const WindowsSupport windows = windowsDecodes(stream.codec);
    if (windows.verdict == WindowsSupport::Verdict::plays) {
        report.add(Severity::ok, kind, KitMessage::everyWindowsDecodes, {describe(stream)});
    } else {
        report.add(disc.onWindows.atMost(Severity::warning), kind,
                   windows.verdict == WindowsSupport::Verdict::unverified ? KitMessage::streamNotVerified
                                                                          : KitMessage::streamOnWindows,
                   {describe(stream), whatIsKnown(windows, report)});
    }
    if (stream.kind != StreamFacts::Kind::video) return;
    const std::string area = std::to_string(videoAreaWidth) + "x" + std::to_string(videoAreaHeight);
    if (stream.width > videoAreaWidth || stream.height > videoAreaHeight) {
        report.add(Severity::note, kind, KitMessage::pictureScaledDown,
                   {std::to_string(stream.width), std::to_string(stream.height), area});
    } else {
        report.add(Severity::ok, kind, KitMessage::pictureFits, {area});
    }
}

}  // namespace

void checkIntro(const DiscFolder& disc, Report& report) {
    const std::string topic = report.say(KitMessage::topicIntro);
    const std::string path = disc.find(introName);
    if (reportIfNotOnDisc(disc, path, topic, report)) return;
    if (!isRegularFile(path)) {
        report.add(Severity::warning, topic, KitMessage::introMissing, {introName});
        return;
    }
    std::string why;
    const std::optional<MediaFacts> facts = probeMedia(path, why);
    if (!facts) {
        report.add(Severity::warning, topic, KitMessage::introCannotBeOpened, {disc.onDisc(path), why});
        return;
    }
    std::error_code ignored;
    const auto bytes = std::filesystem::file_size(path, ignored);
    report.add(Severity::ok, topic, KitMessage::introFacts,
               {disc.onDisc(path), facts->container, seconds(facts->seconds), readableSize(bytes, report.language())});

    // The Linux program's own player: the containers it accepts and the decoders it has.
    const bool linuxPlays = rt::ffmpeg::MediaSource::open(path, [] { return false; }) != nullptr;
    if (!linuxPlays) {
        report.add(disc.onLinux.atMost(Severity::warning), report.say(KitMessage::topicIntroOnLinux),
                   KitMessage::playerCannotPlay);
    }
    const WindowsSupport windows = windowsOpensIntro(facts->container);
    if (windows.verdict == WindowsSupport::Verdict::plays) {
        report.add(Severity::ok, report.say(KitMessage::topicIntroOnWindows), KitMessage::mediaFoundationOpens,
                   {facts->container});
    } else {
        report.add(disc.onWindows.atMost(Severity::warning), report.say(KitMessage::topicIntroOnWindows),
                   windows.verdict == WindowsSupport::Verdict::unverified ? KitMessage::containerNotVerified
                                                                          : KitMessage::windowsDoesNotRead,
                   {facts->container, whatIsKnown(windows, report)});
    }
    bool picture = false;
    for (const StreamFacts& stream : facts->streams) {
        if (stream.kind == StreamFacts::Kind::other) continue;
        picture = picture || stream.kind == StreamFacts::Kind::video;
        checkStream(disc, stream, report);
    }
    if (!picture) report.add(Severity::note, topic, KitMessage::introHasNoPicture);
}

}  // namespace kit

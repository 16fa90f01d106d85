#include "kit/intro_check.h"

#include <cstdio>
#include <filesystem>

#include "kit/media_probe.h"
#include "kit/windows_media.h"
#include "runtime/media/media_source.h"

namespace kit {

namespace {

constexpr const char* introName = "velk.avi";
constexpr const char* topic = "intro";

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

void checkStream(const DiscFolder& disc, const StreamFacts& stream, Report& report) {
    const std::string kind = stream.kind == StreamFacts::Kind::video ? "intro picture" : "intro sound";
    const WindowsSupport windows = windowsDecodes(stream.codec);
    if (windows.verdict == WindowsSupport::Verdict::plays) {
        report.add(Severity::ok, kind, describe(stream) + "; every Windows from 7 on decodes it");
    } else {
        report.add(disc.onWindows.atMost(Severity::warning), kind,
                   describe(stream) +
                       (windows.verdict == WindowsSupport::Verdict::unverified ? "; not verified on Windows: " : "; ") +
                       std::string(windows.why));
    }
    if (stream.kind != StreamFacts::Kind::video) return;
    const std::string area = std::to_string(videoAreaWidth) + "x" + std::to_string(videoAreaHeight) + " video area";
    if (stream.width > videoAreaWidth || stream.height > videoAreaHeight) {
        report.add(Severity::note, kind,
                   std::to_string(stream.width) + "x" + std::to_string(stream.height) + " is larger than the " + area +
                       " and is scaled down to fit; make it at most that size to show it sharp");
    } else {
        report.add(Severity::ok, kind, "fits the " + area + ", shown at its own size");
    }
}

}  // namespace

void checkIntro(const DiscFolder& disc, Report& report) {
    const std::string path = disc.find(introName);
    if (reportIfNotOnDisc(disc, path, topic, report)) return;
    if (!isRegularFile(path)) {
        report.add(Severity::warning, topic,
                   std::string(introName) + " is missing: the menu comes at once, with no intro");
        return;
    }
    std::string why;
    const std::optional<MediaFacts> facts = probeMedia(path, why);
    if (!facts) {
        report.add(Severity::warning, topic,
                   disc.onDisc(path) + " cannot be opened (" + why + "): the menu comes at once, with no intro");
        return;
    }
    std::error_code ignored;
    const auto bytes = std::filesystem::file_size(path, ignored);
    report.add(
        Severity::ok, topic,
        disc.onDisc(path) + ", " + facts->container + ", " + seconds(facts->seconds) + ", " + readableSize(bytes));

    // The Linux program's own player: the containers it accepts and the decoders it has.
    const bool linuxPlays = rt::media::MediaSource::open(path, [] { return false; }) != nullptr;
    if (!linuxPlays) {
        report.add(disc.onLinux.atMost(Severity::warning), "intro on Linux",
                   "the program's player cannot play it: the menu comes at once, with no intro");
    }
    const WindowsSupport windows = windowsOpensIntro(facts->container);
    if (windows.verdict == WindowsSupport::Verdict::plays) {
        report.add(Severity::ok, "intro on Windows",
                   "Media Foundation opens " + facts->container + " files named .avi");
    } else {
        report.add(disc.onWindows.atMost(Severity::warning), "intro on Windows",
                   windows.verdict == WindowsSupport::Verdict::unverified
                       ? "not verified: " + facts->container + " " + std::string(windows.why)
                       : "Windows 7 and later do not read " + facts->container + " files without added software");
    }
    bool picture = false;
    for (const StreamFacts& stream : facts->streams) {
        if (stream.kind == StreamFacts::Kind::other) continue;
        picture = picture || stream.kind == StreamFacts::Kind::video;
        checkStream(disc, stream, report);
    }
    if (!picture) report.add(Severity::note, topic, "it has no picture: the intro window stays black while it plays");
}

}  // namespace kit

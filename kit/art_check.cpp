#include "kit/art_check.h"

#include <array>

#include "kit/disc_folder.h"
#include "kit/media_probe.h"

namespace kit {

namespace {

struct Picture {
    const char* file;
    const char* codec;        // FFmpeg's decoder name
    const char* pixelFormat;  // required, or empty for any
    const char* format;       // as a publisher's editor names it
    int width;
    int height;
};

// The menu's pictures, as the menu window lays them out.
constexpr std::array pictures{
    Picture{"background.jpg", "mjpeg", "", "JPEG", 798, 599},
    Picture{"button01.bmp", "bmp", "bgr24", "24-bit BMP", 212, 33},
    Picture{"button02.bmp", "bmp", "bgr24", "24-bit BMP", 212, 33},
    Picture{"button03.bmp", "bmp", "bgr24", "24-bit BMP", 212, 33},
    Picture{"button04.bmp", "bmp", "bgr24", "24-bit BMP", 212, 33},
    Picture{"button05.bmp", "bmp", "bgr24", "24-bit BMP", 212, 33},
    Picture{"button06.bmp", "bmp", "bgr24", "24-bit BMP", 212, 33},
    Picture{"button07.bmp", "bmp", "bgr24", "24-bit BMP", 212, 33},
    Picture{"button08.bmp", "bmp", "bgr24", "24-bit BMP", 212, 33},
    Picture{"button09.bmp", "bmp", "bgr24", "24-bit BMP", 90, 22},
    Picture{"button10.bmp", "bmp", "bgr24", "24-bit BMP", 90, 22},
    Picture{"icon.bmp", "bmp", "bgr24", "24-bit BMP", 48, 48},
};

std::string size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

void checkPicture(const std::string& folder, const Picture& want, Report& report) {
    const std::string topic = report.say(KitMessage::topicArt, {want.file});
    const std::string path = folder + "/" + want.file;
    if (!isRegularFile(path)) {
        report.add(Severity::error, topic, KitMessage::missingFrom, {folder});
        return;
    }
    std::string why;
    const std::optional<MediaFacts> facts = probeMedia(path, why);
    const StreamFacts* picture =
        facts && facts->streams.size() == 1 && facts->streams[0].kind == StreamFacts::Kind::video ? &facts->streams[0]
                                                                                                  : nullptr;
    const bool rightFormat = picture && picture->codec == want.codec &&
                             (*want.pixelFormat == '\0' || picture->pixelFormat == want.pixelFormat);
    if (!rightFormat) {
        report.add(Severity::error, topic,
                   why.empty() ? KitMessage::pictureNotOfFormat : KitMessage::pictureNotOfFormatBecause,
                   {want.format, size(want.width, want.height), why});
        return;
    }
    if (picture->width != want.width || picture->height != want.height) {
        report.add(Severity::error, topic, KitMessage::pictureOfWrongSize,
                   {size(picture->width, picture->height), size(want.width, want.height)});
        return;
    }
    report.add(Severity::ok, topic, KitMessage::pictureAsNeeded, {want.format, size(want.width, want.height)});
}

}  // namespace

void checkArt(const std::string& folder, Report& report) {
    for (const Picture& picture : pictures) checkPicture(folder, picture, report);
}

}  // namespace kit

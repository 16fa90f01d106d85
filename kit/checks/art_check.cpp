#include "kit/checks/art_check.h"

#include <array>

#include "common/menu_file.h"
#include "kit/checks/media_probe.h"
#include "kit/disc/disc_folder.h"
#include "kit/publisher_menu/picture_check.h"
#include "runtime/pictures/picture_header.h"
#include "runtime/posix/whole_file.h"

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
    // The programs' own rule first, from the header: it names another format, and a picture declaring
    // a size larger than its place's is told before anything decodes it.
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
        bytes = rt::posix::readWholeFile(path, menufile::largestPicture);
    } catch (const std::exception& e) {
        report.add(Severity::error, topic, KitMessage::pictureNotOfFormatBecause,
                   {want.format, size(want.width, want.height), e.what()});
        return;
    }
    const std::span<const std::uint8_t> picture =
        bytes ? std::span<const std::uint8_t>(*bytes) : std::span<const std::uint8_t>();
    if (std::string problem = pictureFormatProblem(picture, want.file, report.language()); !problem.empty()) {
        report.add(Severity::error, topic, problem);
        return;
    }
    if (const std::optional<rt::PictureHeader> header = rt::readPictureHeader(picture).header;
        header && (header->width > static_cast<std::uint32_t>(want.width) ||
                   header->height > static_cast<std::uint32_t>(want.height))) {
        report.add(
            Severity::error, topic, KitMessage::pictureOfWrongSize,
            {std::to_string(header->width) + "x" + std::to_string(header->height), size(want.width, want.height)});
        return;
    }
    std::string why;
    const std::optional<MediaFacts> facts = probeMedia(path, why);
    const StreamFacts* stream =
        facts && facts->streams.size() == 1 && facts->streams[0].kind == StreamFacts::Kind::video ? &facts->streams[0]
                                                                                                  : nullptr;
    const bool rightFormat =
        stream && stream->codec == want.codec && (*want.pixelFormat == '\0' || stream->pixelFormat == want.pixelFormat);
    if (!rightFormat) {
        report.add(Severity::error, topic,
                   why.empty() ? KitMessage::pictureNotOfFormat : KitMessage::pictureNotOfFormatBecause,
                   {want.format, size(want.width, want.height), why});
        return;
    }
    if (stream->width != want.width || stream->height != want.height) {
        report.add(Severity::error, topic, KitMessage::pictureOfWrongSize,
                   {size(stream->width, stream->height), size(want.width, want.height)});
        return;
    }
    report.add(Severity::ok, topic, KitMessage::pictureAsNeeded, {want.format, size(want.width, want.height)});
}

}  // namespace

void checkArt(const std::string& folder, Report& report) {
    for (const Picture& picture : pictures) checkPicture(folder, picture, report);
}

}  // namespace kit

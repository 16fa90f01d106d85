#include "runtime/pictures/picture_rule.h"

#include <utility>

namespace rt {

namespace {

RuntimeError refusalError(PictureRefusal refusal) {
    return RuntimeError(error::invalidPicture, [refusal = std::move(refusal)](Language language) {
        return pictureRefusalText(language, refusal);
    });
}

std::string number(std::uint32_t value) { return std::to_string(value); }

}  // namespace

std::string pictureRefusalText(Language language, const PictureRefusal& refusal) {
    using Kind = PictureRefusal::Kind;
    switch (refusal.kind) {
        case Kind::otherFormat: {
            const std::string values[] = {refusal.format};
            return runtimeText(language, RuntimeMessage::pictureOfOtherFormat, values);
        }
        case Kind::notAPicture:
            return runtimeText(language, RuntimeMessage::pictureOfNoFormatShown);
        case Kind::cutShort: {
            const std::string values[] = {refusal.format};
            return runtimeText(language, RuntimeMessage::pictureHeaderCutShort, values);
        }
        case Kind::damaged: {
            const std::string values[] = {refusal.format, refusal.detail};
            return runtimeText(language, RuntimeMessage::pictureHeaderDamaged, values);
        }
        case Kind::formNotRead: {
            const std::string values[] = {refusal.format, refusal.detail};
            return runtimeText(language, RuntimeMessage::pictureFormNotShown, values);
        }
    }
    return runtimeText(language, RuntimeMessage::pictureOfNoFormatShown);
}

PictureHeader checkedPictureHeader(const PictureRequest& request) {
    PictureHeaderReading reading = readPictureHeader(request.bytes);
    if (!reading.header) throw refusalError(std::move(reading.refusal));
    const PictureHeader& header = *reading.header;
    if (header.width == 0 || header.height == 0)
        throw RuntimeError(error::invalidPicture, RuntimeMessage::invalidPictureSize,
                           {number(header.width), number(header.height)});
    if (header.width > static_cast<std::uint32_t>(request.largest.width) ||
        header.height > static_cast<std::uint32_t>(request.largest.height))
        throw RuntimeError(error::invalidPicture, RuntimeMessage::pictureLargerThanPlace,
                           {number(header.width), number(header.height), std::to_string(request.largest.width),
                            std::to_string(request.largest.height)});
    return header;
}

Picture decodeByRule(const PictureRequest& request,
                     const std::function<Picture(std::span<const std::uint8_t>)>& decode) {
    const PictureHeader header = checkedPictureHeader(request);
    Picture picture = decode(request.bytes);
    if (!picture || static_cast<std::uint32_t>(picture->width) != header.width ||
        static_cast<std::uint32_t>(picture->height) != header.height)
        throw RuntimeError(error::invalidPicture, RuntimeMessage::pictureNotAsDeclared,
                           {number(header.width), number(header.height), std::to_string(picture ? picture->width : 0),
                            std::to_string(picture ? picture->height : 0)});
    return picture;
}

}  // namespace rt

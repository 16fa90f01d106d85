// The Windows program's pictures go through the same rule as the Linux program's: the forms the rule
// lets through are those WIC decodes, and what it refuses (an XPM or a PCX, which SDL_image would have
// shown) is refused before WIC sees it, with the Linux program's number and words.
#include <gtest/gtest.h>

#include "runtime/application.h"
#include "runtime/headless/headless_backend.h"
#include "runtime/headless/headless_system.h"
#include "runtime/pictures/picture_rule.h"
#include "runtime/win32/picture_decoder.h"
#include "tests/unit/picture_fixtures.h"

namespace {

TEST(Win32PictureRule, WicDecodesEveryFormTheRuleLetsThroughToItsDeclaredSize) {
    for (const fixture::Decodable& form : fixture::decodableForms()) {
        SCOPED_TRACE(form.name);
        rt::Picture picture;
        ASSERT_NO_THROW(picture = rt::decodeByRule({form.bytes, {form.width, form.height}}, rt::win32::decodePicture));
        EXPECT_EQ(picture->width, form.width);
        EXPECT_EQ(picture->height, form.height);
    }
}

TEST(Win32PictureRule, RefusesWhatTheLinuxProgramRefusesWithTheSameErrorBeforeWicSeesIt) {
    rt::headless::HeadlessBackend backend;
    rt::headless::HeadlessSystem system;
    int decodes = 0;
    backend.onDecodePicture = [&decodes](std::span<const std::uint8_t> bytes) {
        ++decodes;
        return rt::win32::decodePicture(bytes);
    };
    rt::Application app{backend, system};
    const struct {
        fixture::Bytes bytes;
        const char* english;
        const char* chinese;
    } cases[] = {
        {fixture::xpm(), "Invalid picture: it is not a JPEG, PNG or BMP picture: it is a XPM picture",
         "无效的图片：不是 JPEG、PNG 或 BMP 图片，而是 XPM 图片"},
        {fixture::pcx(), "Invalid picture: it is not a JPEG, PNG or BMP picture: it is a PCX picture",
         "无效的图片：不是 JPEG、PNG 或 BMP 图片，而是 PCX 图片"},
        {fixture::jpeg({.width = 30000, .height = 30000}),
         "Invalid picture: it is 30000x30000 pixels, larger than the 798x599 of its place",
         "无效的图片：30000x30000 像素，大于其位置的 798x599"},
        {fixture::bmp({.bits = 2}),
         "Invalid picture: a BMP picture of a kind not every system shows (bit count 2, compression 0)",
         "无效的图片：并非所有系统都能显示这种 BMP 图片（bit count 2, compression 0）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        try {
            app.decodePicture(c.bytes, {798, 599});
            ADD_FAILURE() << "decoded";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number(), rt::error::invalidPicture);
            EXPECT_EQ(e.text(rt::Language::english), c.english);
            EXPECT_EQ(e.text(rt::Language::simplifiedChinese), c.chinese);
        }
    }
    EXPECT_EQ(decodes, 0);
}

}  // namespace

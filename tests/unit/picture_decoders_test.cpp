// The forms the picture rule lets through are those this system's decoder reads: each decodes to the
// size its header declares. The Windows decoder is held to the same table (win32_picture_rule_test).
#include <gtest/gtest.h>

#include "runtime/pictures/picture_rule.h"
#include "runtime/sdl/picture_decoder.h"
#include "tests/unit/picture_fixtures.h"

namespace {

TEST(PictureDecoders, SdlImageDecodesEveryFormTheRuleLetsThroughToItsDeclaredSize) {
    for (const fixture::Decodable& form : fixture::decodableForms()) {
        SCOPED_TRACE(form.name);
        rt::Picture picture;
        ASSERT_NO_THROW(picture = rt::decodeByRule({form.bytes, {form.width, form.height}}, rt::sdl::decodePicture));
        EXPECT_EQ(picture->width, form.width);
        EXPECT_EQ(picture->height, form.height);
    }
}

}  // namespace

// A window's caption as the X desktop reads it: WM_NAME typed and encoded as the ICCCM asks, decided from the text
// alone, and read back by libX11 itself as the caption.
#include <gtest/gtest.h>
// Xlib after GoogleTest, which has a type of its own named None, Xlib's macro.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <clocale>
#include <memory>
#include <string>

#include "runtime/sdl/icccm_text.h"

namespace {

using rt::sdl::IcccmText;

struct CaptionCase {
    const char* what;
    std::string caption;
    IcccmText::Type type;
    std::string bytes;
    std::string readBack;  // what the caption is once the characters no property may hold are replaced
};

const CaptionCase captionCases[] = {
    {"ASCII", "Form1", IcccmText::Type::string, "Form1", "Form1"},
    {"Latin-1", "Caf\u00e9 \u00a9 \u00ff", IcccmText::Type::string, "Caf\xe9 \xa9 \xff", "Caf\u00e9 \u00a9 \u00ff"},
    {"en dash", "A\u2013B", IcccmText::Type::compoundText, "A\x1b%G\u2013\x1b%@B", "A\u2013B"},
    {"CJK", "\u5149\u76d8", IcccmText::Type::compoundText, "\x1b%G\u5149\u76d8\x1b%@", "\u5149\u76d8"},
    {"mixed", "Quorin\u5149\u76d8 \u2014 \u00e9", IcccmText::Type::compoundText,
     "Quorin\x1b%G\u5149\u76d8\x1b%@ \x1b%G\u2014\x1b%@ \xe9", "Quorin\u5149\u76d8 \u2014 \u00e9"},
    {"beyond the first plane", "\U0001F600!", IcccmText::Type::compoundText, "\x1b%G\U0001F600\x1b%@!", "\U0001F600!"},
    // A C1 control is no Latin-1 character: STRING may not hold it.
    {"C1 control", "a\u0085b", IcccmText::Type::compoundText, "a\x1b%G\u0085\x1b%@b", "a\u0085b"},
    // An escape would start a sequence of its own: controls but tab and line end become U+FFFD, as does a byte
    // that is not UTF-8.
    {"escape and a stray byte", "a\x1b[b\xff", IcccmText::Type::compoundText, "a\x1b%G\ufffd\x1b%@[b\x1b%G\ufffd\x1b%@",
     "a\ufffd[b\ufffd"},
    {"tab and line end", "a\tb\nc", IcccmText::Type::string, "a\tb\nc", "a\tb\nc"},
    {"empty", "", IcccmText::Type::string, "", ""},
};

TEST(WindowCaption, WmNameIsLatin1StringOrCompoundTextWithUtf8Segments) {
    for (const CaptionCase& c : captionCases) {
        const IcccmText got = rt::sdl::icccmTextOf(c.caption);
        EXPECT_EQ(got.type, c.type) << c.what;
        EXPECT_EQ(got.bytes, c.bytes) << c.what;
        EXPECT_EQ(rt::sdl::captionText(c.caption), c.readBack) << c.what << ": _NET_WM_NAME's text";
    }
}

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// The encoding is checked against libX11's own reading, as a window manager in a UTF-8 locale reads WM_NAME:
// Chinese or not, both through its UTF-8 and its multibyte conversion.
TEST(WindowCaption, LibX11ReadsWmNameBackAsTheCaption) {
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) GTEST_SKIP() << "no X display to ask libX11's conversions of";
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    for (const char* locale : {"C.UTF-8", "zh_CN.UTF-8"}) {
        if (!std::setlocale(LC_CTYPE, locale) || !XSupportsLocale()) {
            ADD_FAILURE() << "libX11 does not support the locale " << locale;
            continue;
        }
        for (const CaptionCase& c : captionCases) {
            if (c.caption.empty()) continue;
            IcccmText text = rt::sdl::icccmTextOf(c.caption);
            XTextProperty property{
                reinterpret_cast<unsigned char*>(text.bytes.data()),
                text.type == IcccmText::Type::string ? XA_STRING : XInternAtom(display.get(), "COMPOUND_TEXT", False),
                8, text.bytes.size()};
            char** list = nullptr;
            int count = 0;
            ASSERT_EQ(Xutf8TextPropertyToTextList(display.get(), &property, &list, &count), Success)
                << c.what << " in " << locale;
            ASSERT_EQ(count, 1) << c.what;
            EXPECT_EQ(std::string(list[0]), c.readBack) << c.what << " in " << locale;
            XFreeStringList(list);
        }
    }
    std::setlocale(LC_CTYPE, before.c_str());
}

}  // namespace

// How the kit prints names and text from a disc: every byte that could break a line or drive the
// terminal is escaped, and a printed name reads back to one name.
#include "kit/messages/printable.h"

#include <gtest/gtest.h>

namespace kit_test {
namespace {

struct Printed {
    std::string raw;
    std::string name;  // as printableName prints it
    std::string text;  // as printableText prints it
};

TEST(Printable, EscapesWhatWouldBreakALineOrDriveTheTerminal) {
    const Printed cases[] = {
        {"velkbook/book.exe", "velkbook/book.exe", "velkbook/book.exe"},
        {"内容/查看器 é", "内容/查看器 é", "内容/查看器 é"},
        {"a\nok      names", "a\\nok      names", "a\\nok      names"},
        {"\r\t", "\\r\\t", "\\r\\t"},
        {"\x1b[2Kgone", "\\x1b[2Kgone", "\\x1b[2Kgone"},
        {std::string("nul\0end", 7), "nul\\x00end", "nul\\x00end"},
        {"del\x7f", "del\\x7f", "del\\x7f"},
        {"csi\xc2\x9b"
         "2J",
         "csi\\xc2\\x9b2J", "csi\\xc2\\x9b2J"},                              // U+009B, the one-character CSI
        {"caf\xe9 \xff\xfe", "caf\\xe9 \\xff\\xfe", "caf\\xe9 \\xff\\xfe"},  // Latin-1 and stray bytes
        {"\xe4\xb8", "\\xe4\\xb8", "\\xe4\\xb8"},                            // a character cut short
        {"a\\x1b", "a\\\\x1b", "a\\x1b"},                                    // a backslash: doubled in names
        {"content\\viewer.exe", "content\\\\viewer.exe", "content\\viewer.exe"},
        // The bidirectional controls and the line and paragraph separators reorder or break the line.
        {"photo\xe2\x80\xaegpj.exe", "photo\\xe2\\x80\\xaegpj.exe", "photo\\xe2\\x80\\xaegpj.exe"},
        {"\xe2\x80\xaa\xe2\x81\xa6\xe2\x81\xa9", "\\xe2\\x80\\xaa\\xe2\\x81\\xa6\\xe2\\x81\\xa9",
         "\\xe2\\x80\\xaa\\xe2\\x81\\xa6\\xe2\\x81\\xa9"},
        {"a\xe2\x80\xa8"
         "b\xe2\x80\xa9",
         "a\\xe2\\x80\\xa8"
         "b\\xe2\\x80\\xa9",
         "a\\xe2\\x80\\xa8"
         "b\\xe2\\x80\\xa9"},
        {"\xe2\x80\x8f\xe2\x81\xa0 mark", "\xe2\x80\x8f\xe2\x81\xa0 mark",
         "\xe2\x80\x8f\xe2\x81\xa0 mark"},  // RLM, word joiner: shown
    };
    for (const Printed& c : cases) {
        EXPECT_EQ(kit::printableName(c.raw), c.name);
        EXPECT_EQ(kit::printableText(c.raw), c.text);
    }
}

}  // namespace
}  // namespace kit_test

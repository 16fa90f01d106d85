#include "runtime/win32/legacy_code_page.h"

#include <windows.h>

#include <charconv>
#include <string>

#include "runtime/win32/wide_text.h"

namespace rt::win32 {

namespace {

std::string upperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

struct NamedCodePage {
    std::string_view name;
    unsigned number;
};

// The code pages discs are made for, by the names iconv knows them by.
constexpr NamedCodePage namedCodePages[] = {
    {"GB18030", 54936},    {"GBK", 936},           {"GB2312", 936},   {"EUC-CN", 936},       {"BIG5", 950},
    {"BIG5-HKSCS", 951},   {"SHIFT_JIS", 932},     {"SJIS", 932},     {"EUC-JP", 20932},     {"EUC-KR", 949},
    {"UHC", 949},          {"KOI8-R", 20866},      {"KOI8-U", 21866}, {"ISO-8859-1", 28591}, {"ISO-8859-2", 28592},
    {"ISO-8859-5", 28595}, {"ISO-8859-15", 28605}, {"TIS-620", 874},
};

// GBK standing in for GB18030 must not accept what GB18030 refuses: GBK reads a lone 0x80 as the
// euro sign, where GB18030 has no character that begins with 0x80 or 0xFF.
bool gb18030LeadBytesValid(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0x80 || byte == 0xFF) return false;
        if (byte > 0x80) ++i;  // a lead byte: the next one is its trail
    }
    return true;
}

}  // namespace

std::optional<unsigned> windowsCodePage(std::string_view iconvName) {
    const std::string name = upperAscii(iconvName);
    for (const NamedCodePage& known : namedCodePages) {
        if (name == known.name) return known.number;
    }
    // CP1250, WINDOWS-1250, MS936 and the like carry their number.
    for (std::string_view prefix : {"WINDOWS-", "CP", "MS"}) {
        if (name.starts_with(prefix)) {
            unsigned number = 0;
            const char* first = name.data() + prefix.size();
            const char* last = name.data() + name.size();
            const auto [end, error] = std::from_chars(first, last, number);
            if (error == std::errc() && end == last && number > 0) return number;
        }
    }
    return std::nullopt;
}

LegacyCodePage legacyCodePage() {
    std::optional<unsigned> number = windowsCodePage(DISCMENU_LEGACY_CODE_PAGE);
    // A system without GB18030's tables (Wine has none) still reads the two-byte characters it
    // shares with GBK, which are what a disc's file names use.
    const bool gbkForGb18030 = number == 54936u && !IsValidCodePage(54936);
    if (gbkForGb18030) number = 936u;
    return {DISCMENU_LEGACY_CODE_PAGE, [number, gbkForGb18030](std::string_view bytes) -> std::optional<std::string> {
                if (!number || bytes.empty()) return std::nullopt;
                if (gbkForGb18030 && !gb18030LeadBytesValid(bytes)) return std::nullopt;
                const int size = static_cast<int>(bytes.size());
                // Refuses bytes that are not text in the code page rather than guessing at them.
                const int length = MultiByteToWideChar(*number, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
                if (length <= 0) return std::nullopt;
                std::wstring wide(static_cast<std::size_t>(length), L'\0');
                MultiByteToWideChar(*number, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), length);
                return narrow(wide);
            }};
}

}  // namespace rt::win32

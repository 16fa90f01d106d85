#pragma once

#include <string>
#include <string_view>

namespace rt::win32 {

// The program keeps its text in UTF-8; Windows' own calls take UTF-16. These convert at that
// border. Bytes that are not UTF-8 become U+FFFD, and unpaired surrogates from the system become
// U+FFFD too, so a conversion never fails and never drops a character silently.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace rt::win32

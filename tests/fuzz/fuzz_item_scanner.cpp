// Feeds arbitrary bytes to the item scanner, the part of the program that reads a file the disc's
// author wrote and that anyone could have changed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/text/item_scanner.h"
#include "runtime/text/text_decoding.h"
#include "runtime/text/utf8.h"

namespace {

// Gives the input in pieces of a fixed size, so that the reader's buffer edges fall everywhere.
class PieceSource final : public rt::ByteSource {
public:
    PieceSource(std::string_view text, std::size_t piece) : rest_(text), piece_(piece) {}
    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min({size, piece_, rest_.size()});
        rest_.copy(buffer, n);
        rest_.remove_prefix(n);
        return n;
    }

private:
    std::string_view rest_;
    std::size_t piece_;
};

void check(bool condition) {
    if (!condition) std::abort();
}

// Every item in turn, until the end or a NUL byte. Each item found uses up at least one byte, so
// more calls than bytes would mean the reader stopped moving.
std::vector<rt::ItemResult> readAll(std::string_view input, std::size_t piece) {
    PieceSource source(input, piece);
    rt::ItemScanner reader(source);
    std::vector<rt::ItemResult> items;
    do {
        items.push_back(reader.next());
        check(items.size() <= input.size() + 1);
    } while (items.back().status == rt::ItemResult::Status::found);
    return items;
}

std::string decodeAll(std::string_view input, std::size_t piece) {
    PieceSource source(input, piece);
    rt::Utf16Decoder decoder(source);
    std::string decoded;
    char buffer[97];
    for (std::size_t got; (got = decoder.read(buffer, sizeof buffer)) > 0;) decoded.append(buffer, got);
    return decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const rt::ItemResult first = rt::readFirstItem(input);
    switch (first.status) {
        case rt::ItemResult::Status::found:
            // An item is one stretch of the input, never crossing a line end or holding a NUL.
            check(first.text.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
            check(input.find(first.text) != std::string_view::npos);
            break;
        case rt::ItemResult::Status::pastEnd: {
            // Nothing but a byte order mark, blanks and line ends.
            const std::string_view body = input.starts_with("\xEF\xBB\xBF") ? input.substr(3) : input;
            check(body.find_first_not_of(" \t\r\n") == std::string_view::npos);
            break;
        }
        case rt::ItemResult::Status::nulByte:
            check(input.find('\0') != std::string_view::npos);
            break;
        case rt::ItemResult::Status::tooLong:
            check(input.size() > rt::ItemScanner::maxItemBytes);
            break;
    }

    // UTF-16 decodes the same whatever pieces it comes in, and into valid UTF-8 but for the FF bytes
    // that mark where it was damaged.
    const std::string decodedWhole = decodeAll(input, input.size() + 1);
    check(decodedWhole == decodeAll(input, 1));
    if (input.starts_with("\xFF\xFE") || input.starts_with("\xFE\xFF")) {
        std::string undamaged = decodedWhole;
        std::erase(undamaged, '\xFF');
        check(rt::isValidUtf8(undamaged));
    } else
        check(decodedWhole == input);

    // Reading the whole input in one piece and byte by byte gives the same items.
    const std::vector<rt::ItemResult> whole = readAll(input, input.size() + 1);
    const std::vector<rt::ItemResult> bytes = readAll(input, 1);
    check(whole.size() == bytes.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        check(whole[i].status == bytes[i].status && whole[i].text == bytes[i].text);
    }
    check(whole.front().status == first.status && whole.front().text == first.text);
    return 0;
}

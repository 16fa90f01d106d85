#include "runtime/text/item_scanner.h"

#include <algorithm>

namespace rt {

namespace {

// Large enough that a typical one-line file takes one read, small enough that a huge file costs
// nothing beyond its first item.
constexpr std::size_t chunkSize = 4096;

bool isBlank(int c) { return c == ' ' || c == '\t'; }
bool isLineEnd(int c) { return c == '\n' || c == '\r'; }

}  // namespace

int ItemScanner::peek(std::size_t ahead) {
    while (filled_ - position_ <= ahead && !ended_) {
        if (buffer_.size() - filled_ < chunkSize) {
            // Only the bytes not yet consumed are kept, at the front, with room for a chunk after
            // them; the buffer so stays about one chunk long however long the item is.
            std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(position_),
                      buffer_.begin() + static_cast<std::ptrdiff_t>(filled_), buffer_.begin());
            filled_ -= position_;
            position_ = 0;
            if (buffer_.size() - filled_ < chunkSize) buffer_.resize(filled_ + chunkSize);
        }
        const std::size_t got = source_.read(buffer_.data() + filled_, chunkSize);
        filled_ += got;
        if (got == 0) ended_ = true;
    }
    if (filled_ - position_ <= ahead) return -1;
    return static_cast<unsigned char>(buffer_[position_ + ahead]);
}

void ItemScanner::skipBom() {
    // Each byte is asked for only once the ones before it matched, so a short first line that a
    // pipe delivers on its own is never waited on for a third byte.
    if (peek(0) == 0xEF && peek(1) == 0xBB && peek(2) == 0xBF) position_ += 3;
}

bool ItemScanner::skipRestOfQuotedItem() {
    // What follows a closing quote up to the separator belongs to no item; the separator itself
    // is consumed when it is a comma, and a line end is left to be skipped as one.
    for (int c = peek(); c >= 0 && !isLineEnd(c); c = peek()) {
        if (!advance()) return false;
        if (c == ',') break;
    }
    return true;
}

ItemResult ItemScanner::next() {
    consumed_ = 0;
    if (atStart_) {
        atStart_ = false;
        skipBom();
    }
    const ItemResult tooLong{ItemResult::Status::tooLong, {}};
    if (afterQuotedItem_) {
        afterQuotedItem_ = false;
        if (!skipRestOfQuotedItem()) return tooLong;
    }

    int c = peek();
    while (isBlank(c) || isLineEnd(c)) {
        if (!advance()) return tooLong;
        c = peek();
    }
    if (c < 0) return {ItemResult::Status::pastEnd, {}};

    ItemResult result{ItemResult::Status::found, {}};
    if (c == '"') {
        advance();
        for (c = peek(); c >= 0 && !isLineEnd(c); c = peek()) {
            if (!advance()) return tooLong;
            if (c == '"') {
                afterQuotedItem_ = true;
                break;
            }
            if (c == 0) return {ItemResult::Status::nulByte, {}};
            result.text.push_back(static_cast<char>(c));
        }
        return result;
    }

    for (; c >= 0 && !isLineEnd(c); c = peek()) {
        if (!advance()) return tooLong;
        if (c == ',') break;
        if (c == 0) return {ItemResult::Status::nulByte, {}};
        result.text.push_back(static_cast<char>(c));
    }
    while (!result.text.empty() && isBlank(result.text.back())) result.text.pop_back();
    return result;
}

std::string ItemScanner::restOfLine() {
    afterQuotedItem_ = false;
    std::string rest;
    for (int c = peek(); c >= 0 && !isLineEnd(c) && rest.size() < maxItemBytes; c = peek()) {
        ++position_;
        rest.push_back(static_cast<char>(c));
    }
    return rest;
}

ItemResult readFirstItem(std::string_view contents) {
    StringSource source(contents);
    return ItemScanner(source).next();
}

}  // namespace rt

#include "runtime/picture_prefetch.h"

namespace rt {

PicturePrefetch::PicturePrefetch(Decoder decode, std::vector<std::span<const std::uint8_t>> pictures)
    : decode_(std::move(decode)) {
    entries_.reserve(pictures.size());
    for (std::span<const std::uint8_t> bytes : pictures) entries_.push_back({.bytes = bytes});
    thread_ = std::thread([this] { run(); });
}

PicturePrefetch::~PicturePrefetch() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    thread_.join();
}

void PicturePrefetch::run() {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        std::span<const std::uint8_t> bytes;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            bytes = entries_[i].bytes;
        }
        Picture picture;
        std::exception_ptr error;
        try {
            picture = decode_(bytes);
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            entries_[i].picture = std::move(picture);
            entries_[i].error = error;
            entries_[i].done = true;
        }
        decoded_.notify_all();
    }
    // Whatever was not decoded is left to its caller.
    std::lock_guard lock(mutex_);
    for (Entry& entry : entries_) {
        if (!entry.done) entry.taken = true;
    }
    decoded_.notify_all();
}

std::optional<Picture> PicturePrefetch::take(std::span<const std::uint8_t> bytes) {
    std::unique_lock lock(mutex_);
    for (Entry& entry : entries_) {
        if (entry.taken || entry.bytes.data() != bytes.data() || entry.bytes.size() != bytes.size()) continue;
        decoded_.wait(lock, [&] { return entry.done || entry.taken; });
        if (entry.taken) return std::nullopt;
        entry.taken = true;
        if (entry.error) std::rethrow_exception(entry.error);
        return std::move(entry.picture);
    }
    return std::nullopt;
}

}  // namespace rt

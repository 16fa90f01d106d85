#include "runtime/pictures/picture_prefetch.h"

namespace rt {

PicturePrefetch::PicturePrefetch(Decoder decode, std::vector<Lister> listers)
    : decode_(std::move(decode)), listers_(std::move(listers)) {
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
    std::vector<Entry> listed;
    for (const Lister& list : listers_) {
        try {
            for (const PictureRequest& request : list()) listed.push_back({.request = request});
        } catch (...) {
        }
    }
    {
        std::lock_guard lock(mutex_);
        entries_ = std::move(listed);
        listed_ = true;
    }
    decoded_.notify_all();
    for (std::size_t i = 0;; ++i) {
        PictureRequest request;
        {
            std::lock_guard lock(mutex_);
            if (stopping_ || i == entries_.size()) break;
            request = entries_[i].request;
        }
        Picture picture;
        std::exception_ptr error;
        try {
            picture = decode_(request);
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
    decoded_.wait(lock, [&] { return listed_; });
    for (Entry& entry : entries_) {
        const std::span<const std::uint8_t> listed = entry.request.bytes;
        if (entry.taken || listed.data() != bytes.data() || listed.size() != bytes.size()) continue;
        decoded_.wait(lock, [&] { return entry.done || entry.taken; });
        if (entry.taken) return std::nullopt;
        entry.taken = true;
        if (entry.error) std::rethrow_exception(entry.error);
        return std::move(entry.picture);
    }
    return std::nullopt;
}

}  // namespace rt

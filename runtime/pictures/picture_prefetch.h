#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "runtime/pictures/picture.h"
#include "runtime/pictures/picture_rule.h"

namespace rt {

// Decodes pictures on a thread of its own before a window that shows them first appears, so that
// showing it waits for no decoding: the menu's art is read and decoded while the intro plays, and the
// menu then takes the intro's place at once. The bytes must stay where they are while this lives.
class PicturePrefetch {
public:
    using Decoder = std::function<Picture(const PictureRequest&)>;
    // Says which pictures to decode, and how large each one's place is, on the thread: it may read
    // them from a file first. One that throws lists nothing; whoever needs those pictures meets the
    // error again when asking for them.
    using Lister = std::function<std::vector<PictureRequest>()>;

    // Starts at once: lists, then decodes in order. Throws std::system_error when no thread can be
    // started; the pictures are then decoded when they are asked for, as without it.
    PicturePrefetch(Decoder decode, std::vector<Lister> listers);
    // Stops after the picture being decoded and waits for the thread.
    ~PicturePrefetch();
    PicturePrefetch(const PicturePrefetch&) = delete;
    PicturePrefetch& operator=(const PicturePrefetch&) = delete;

    // The picture decoded from exactly these bytes, once it is decoded, or nothing when they were not
    // listed here (or were taken already); waits for the listing. The decoder's error is thrown here, on the caller's
    // thread, as decoding there would have thrown it.
    std::optional<Picture> take(std::span<const std::uint8_t> bytes);

private:
    struct Entry {
        PictureRequest request;
        Picture picture;
        std::exception_ptr error;
        bool done = false;
        bool taken = false;
    };

    void run();

    Decoder decode_;
    std::vector<Lister> listers_;
    std::mutex mutex_;
    std::condition_variable decoded_;
    std::vector<Entry> entries_;
    bool listed_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once everything it uses is there
};

}  // namespace rt
